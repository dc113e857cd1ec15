// The product's entry under the Windows Uninstall key, the extra registration
// values, the previous location value and the check that the registration
// was saved.
#include <windows.h>

#include <string>

#include "engine/EngineState.h"
#include "install/EarlierInstall.h"
#include "install/FileInstallLists.h"
#include "install/Registration.h"
#include "install/UninstallKeyValues.h"
#include "lib/date/DateTime.h"
#include "lib/file/Drives.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/ErrorText.h"
#include "lib/system/Process.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "payload/FileRecordExpand.h"
#include "payload/LanguageTextNumbers.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallKeyNames.h"

namespace tv {

namespace {

inline constexpr char kInstallDatePattern[] = "m/d/y h:ii:ssap";

// Types of the extra registration values.
inline constexpr uint8_t kExtraExpandable = 2;
inline constexpr uint8_t kExtraNumber = 4;

// %Variables% of a registration text: the same expansion as the records'
// destinations (identity until the path variables are installed).
String ExpandVariables(const String& text) {
  const std::string expanded = ExpandRecordDestination(std::string_view(text.c_str(), size_t(text.Length())));
  return String(expanded.data(), static_cast<int32_t>(expanded.size()));
}

// Empty unless the icon file is really on the disk, so an icon that KeepFilesForUninstaller could
// not write is not named in the Uninstall key.
String ProductIconPath(const Settings& script, const InstallState& state) {
  if (script.ProductIcon.IsEmpty()) return String();
  const String path = PathJoin(String(state.uninstallDataFolder.c_str()), kProductIconFileName);
  return FileExistsW(WidePath(path).w_str()) ? path : String();
}

// Writes one value by its type and returns false when the registry refuses it. The delete-if-empty
// rule is passed on as an option, which leaves the removal to the key class; the kDelete rule is
// not handled here, as WriteRegistration deals with it before calling.
bool WriteOne(RegistryKey& key, const UninstallKeyValue& value) {
  const uint32_t options = value.rule == KeyValueRule::kDeleteIfEmpty ? uint32_t{kRegDeleteIfEmpty} : uint32_t{0};
  switch (value.type) {
    // The script's 8-bit texts are in code page 1252 whatever the system's
    // ANSI code page: they go to the registry as UTF-16.
    case KeyValueType::kText:
      return key.WriteTextW(Utf16FromAnsi(value.name), Utf16FromCp1252(value.text), options);
    case KeyValueType::kTextW:
      return key.WriteTextW(Utf16FromAnsi(value.name), value.text, options);
    case KeyValueType::kNumber:
      return key.WriteInteger(value.name, value.number, options);
    // Stands for a whole group of values that WriteRegistration hands to WriteExtraValues, so
    // there is nothing to write here.
    case KeyValueType::kExtraValues:
      return true;
  }
  return true;
}

// Writes one of the script's extra values. A name without a backslash goes under the product's
// Uninstall key. Otherwise the last backslash splits it: "A\B\C" opens the key path "A\B" and
// writes the value "C" there. Only the entry's value has its variables expanded, not its name.
bool WriteExtraValue(RegistryKey& productKey, const RegistrationValue& entry) {
  const String text = ExpandVariables(entry.Value);
  // Declared at function level because key may point to it until the value is written.
  RegistryKey other;
  RegistryKey* key = &productKey;
  String valueName = entry.Name;
  const int32_t slash = entry.Name.FindCharBackward('\\');
  if (slash >= 0) {
    if (other.OpenPath(entry.Name.Substring(0, slash), 0, kRegAccessReadWrite) == kRegOpenFailed) return false;
    key = &other;
    valueName = entry.Name.Substring(slash + 1);
  }
  const String nameW = Utf16FromCp1252(valueName);
  switch (entry.Type) {
    case kExtraExpandable:
      return key->WriteTextW(nameW, Utf16FromCp1252(text), kRegDeleteIfEmpty | kRegAsExpandable);
    case kExtraNumber:
      // An empty text has no number (parsing it gives 0x80000000): the value goes.
      if (text.IsEmpty()) return key->DeleteValueW(nameW) != kRegDeleteFailed;
      // A negative number is stored as its 32-bit pattern: -1 becomes 0xFFFFFFFF.
      return key->WriteIntegerW(nameW, static_cast<uint32_t>(text.ParseInt()), kRegDeleteIfEmpty);
    // Types other than 2 and 4 are written as plain text.
    default:
      return key->WriteTextW(nameW, Utf16FromCp1252(text), kRegDeleteIfEmpty);
  }
}

// A value that fails is named in the failure summary and the next one is still tried. The outcome
// does not reach WriteRegistration's result.
void WriteExtraValues(const Settings& script, RegistryKey& key, ActionLog& actionLog) {
  for (const RegistrationValue& entry : script.RegistrationValues) {
    if (WriteExtraValue(key, entry)) continue;
    actionLog.AddFailure("Failed to save data in registry key \"%s\": %s\r\n", entry.Name.c_str(),
                         LastErrorText().c_str());
  }
}

// Stores the installation folder in the value the script names. It does nothing when no value is
// named or the path does not split into key and value name, and a failure is reported without
// counting against the registration.
void WritePreviousLocation(const Settings& script, InstallState& state) {
  const String& valuePath = script.PreviousLocationValue;
  String keyPath, valueName;
  if (valuePath.IsEmpty() || !SplitValuePath(valuePath, keyPath, valueName)) return;
  RegistryKey key;
  // The write is tried only if the key opened, so the error text below belongs to whichever of the
  // two calls failed.
  if (key.OpenPath(keyPath, 0, kRegAccessReadWrite) == kRegOpenFailed ||
      !key.WriteTextW(ToUtf16(valueName, kCodePageAnsi), WidePath(String(state.installFolder.c_str())))) {
    state.record.AddFailure("Failed to save data in registry key \"%s\": %s\r\n", valuePath.c_str(),
                            LastErrorText().c_str());
  }
}

// Gathers what UninstallKeyValues needs to work out the list of values. The icon path depends on
// what is on the disk at this moment, so the kept files must be written first.
RegistrationFacts FactsOf(const Settings& script, const InstallState& state, int64_t requiredSpace) {
  RegistrationFacts facts;
  facts.keyName = script.UninstallKey();
  facts.uninstallerPath = UninstallerPath(script, state);
  facts.setupPath = EightBitPathOf(OwnProgramPath());
  facts.productIconPath = ProductIconPath(script, state);
  facts.startMenuFolderW = state.startMenuFolder;
  facts.sharedFolder = state.sharedFolder.c_str();
  facts.fontList = state.lists.fontList;
  // The shared-file counting step gives this product's list; until it has
  // run, the earlier installation's list is kept rather than deleted.
  facts.sharedFiles = state.earlier.sharedFiles;
  facts.requiredSpace = requiredSpace;
  facts.installFolderW = WidePath(String(state.installFolder.c_str()));
  facts.installDate = DateTime::NowLocal().Format(kInstallDatePattern);
  facts.scriptOptions = script.ScriptOptions;
  facts.defaultTitleW = EngineText(langtext::kTitle);
  return facts;
}

}  // namespace

int64_t InstallationSpace(const EngineState& engine, const InstallState& state,
                          const std::vector<int32_t>& recordSizes) {
  const uint32_t cluster = BytesPerClusterW(WidePath(String(state.installFolder.c_str())).w_str());
  // An image size of zero means none is known; the engine file's size is counted instead.
  const int64_t image = engine.engineImageSize ? static_cast<int64_t>(engine.engineImageSize) : engine.engineFileSize;
  return RequiredInstallationSpace(recordSizes, cluster, image, engine.settings.ExtraSpace);
}

// Without uninstall support only the previous location is written and the result is true.
// Otherwise the values are written in the order UninstallKeyValues gives them, and UninstallString
// is then read back: that one value decides the result.
bool WriteRegistration(const Settings& script, InstallState& state, int64_t requiredSpace) {
  if (!script.HasScriptOption(ScriptOption::kUninstallSupport)) {
    WritePreviousLocation(script, state);
    return true;
  }
  String subkey(kUninstallRootPath);
  subkey.Append('\\');
  subkey.Append(script.UninstallKey());
  RegistryKey key;
  String errorText;
  bool saved = false;
  if (key.Open(HKEY_LOCAL_MACHINE, subkey, kRegDefaultSecurity, kUninstallKeyAccess) == kRegOpenFailed) {
    errorText = LastErrorText();
  } else {
    const RegistrationFacts facts = FactsOf(script, state, requiredSpace);
    const std::vector<UninstallKeyValue> values = UninstallKeyValues(script, facts);
    String uninstallString;
    for (const UninstallKeyValue& value : values) {
      // The extra values are written at this entry's place in the list, so for a name that occurs
      // twice under the key the later write stands.
      if (value.type == KeyValueType::kExtraValues) {
        WriteExtraValues(script, key, state.record);
        continue;
      }
      if (value.rule == KeyValueRule::kDelete) {
        key.DeleteValue(value.name);
        continue;
      }
      // Only the first error is kept, and its text is fetched at once, before a later call can
      // replace the system's last error.
      if (!WriteOne(key, value) && errorText.IsEmpty()) errorText = LastErrorText();
      if (String(value.name).Equal(uninstallkey::kUninstallString)) uninstallString = value.text;
    }
    const String readBack = key.ReadTextW(Utf16FromAnsi(uninstallkey::kUninstallString));
    // An UninstallString that was empty or missing from the list counts as not saved, just like
    // one that reads back differently.
    saved = !uninstallString.IsEmpty() && readBack.EqualW(uninstallString.w_str(), uninstallString.Chars());
    WritePreviousLocation(script, state);
  }
  if (!saved) {
    // A mismatch found by the read-back alone has no system error, so only the general text below
    // is reported then.
    if (!errorText.IsEmpty()) state.record.AddFailureText("System error: ", errorText, "\r\n\r\n");
    state.record.AddFailureText(
        "Unable to save the uninstall information to the registry.  Uninstall will not work properly.\r\n\r\n");
  }
  return saved;
}

}  // namespace tv
