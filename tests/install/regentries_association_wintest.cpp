// File associations on the real registry of the test prefix: what each kind
// of record writes under HKEY_CLASSES_ROOT, the backup values it leaves, and
// the uninstaller's restore from the records and backups, compared with the
// keys as they were before the installation.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/PathVariablesState.h"
#include "batch/PathVariablesSystem.h"
#include "engine/EngineState.h"
#include "install/InstallState.h"
#include "install/RegistryEntries.h"
#include "lib/registry/OwnedKey.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallStepsRun.h"

namespace tv {
namespace {

// Turns each byte into one wide character, which is right for ASCII only. Texts with other
// characters are therefore written as wide literals in the tests and never pass through here.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

// Appends one line for each value of the key, then one for each subkey, going down into it before
// the next. The path is only the text in front of each line; the open handle decides what is read.
// Value lines carry name, type number and data, so a text that comes back with another type still
// shows as a difference.
void Dump(HKEY key, const std::wstring& path, std::vector<std::string>& lines) {
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD nameChars = 512, type = 0, size = 0;
    // With no data buffer, this call only asks for the type and the data size. The loop ends at
    // the first index that does not succeed, which is how the end of the list shows.
    if (RegEnumValueW(key, i, name, &nameChars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    // The two spare bytes keep the buffer non-empty for a value without data.
    std::vector<BYTE> data(size + 2);
    // The first call replaced the count with the length of the name without its terminator. Left
    // so, a name of 5 characters would offer room for 5 where 6 are needed, and the second call
    // would fail.
    nameChars = 512;
    RegEnumValueW(key, i, name, &nameChars, nullptr, &type, data.data(), &size);
    std::string line =
        Narrow(path) + " | " + Narrow(std::wstring(name, nameChars)) + " | " + std::to_string(type) + " |";
    // Texts are compared without their closing zeros, so a string stored with or without a
    // terminator gives the same line. Other types are listed byte by byte as decimal numbers.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / 2);
      while (!text.empty() && text.back() == 0) text.pop_back();
      line += " \"" + Narrow(text) + "\"";
    } else {
      for (DWORD b = 0; b < size; ++b) line += " " + std::to_string(data[b]);
    }
    lines.push_back(line);
  }
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD nameChars = 512;
    if (RegEnumKeyExW(key, i, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.emplace_back(name, nameChars);
  }
  for (const std::wstring& sub : subkeys) {
    // The line for the key comes before the attempt to open it, so an empty or unreadable subkey
    // still counts in the comparison.
    lines.push_back(Narrow(path + L"\\" + sub) + " (key)");
    OwnedKey child;
    if (RegOpenKeyExW(key, sub.c_str(), 0, KEY_READ, child.Put()) != ERROR_SUCCESS) continue;
    Dump(child.Get(), path + L"\\" + sub, lines);
  }
}

// Every key and value under the named keys of HKEY_CLASSES_ROOT, sorted.
std::vector<std::string> Snapshot(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (const std::string& name : names) {
    OwnedKey key;
    // A key that is missing adds no line. Two snapshots are thus equal only if keys absent before
    // are absent again, not merely empty.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Widen(name).c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) continue;
    lines.push_back(name + " (key)");
    Dump(key.Get(), Widen(name), lines);
  }
  // The registry promises no order for values, and a value deleted and written again may be listed
  // elsewhere. Sorting keeps that from counting as a change.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Creates the key with any missing parents and stores a REG_SZ; without a value name it sets the
// key's default text. A failed ASSERT_EQ leaves only this helper, and the calling test runs on.
void SetDefault(const std::string& subkey, const std::wstring& text, const wchar_t* valueName = nullptr) {
  OwnedKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, Widen(subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(),
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key.Get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 DWORD((text.size() + 1) * sizeof(wchar_t)));
}

// Makes a key that exists but has no default text, which is a different case from a missing key
// for a record that borrows its class.
void CreateKey(const std::string& subkey) {
  OwnedKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, Widen(subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(),
                            nullptr),
            ERROR_SUCCESS);
}

// The text of a value (the default value for an empty name), or "<none>".
std::string Text(const std::string& subkey, const std::string& name = std::string()) {
  OwnedKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Widen(subkey).c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return "<none>";
  wchar_t data[1024] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t), type = 0;
  const std::wstring wname = Widen(name);
  const LONG r = RegQueryValueExW(key.Get(), name.empty() ? nullptr : wname.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data), &size);
  key.Reset();
  if (r != ERROR_SUCCESS) return "<none>";
  // The size counts the stored terminator: "abc" takes 8 bytes, so at most 4 characters are looked
  // at and the first zero cuts the result to 3.
  return Narrow(std::wstring(data, wcsnlen(data, size / 2)));
}

std::wstring TextW(const std::string& subkey, const std::wstring& name = std::wstring()) {
  OwnedKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Widen(subkey).c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
    return L"<none>";
  wchar_t data[1024] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t), type = 0;
  const LONG r = RegQueryValueExW(key.Get(), name.empty() ? nullptr : name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data), &size);
  return r == ERROR_SUCCESS ? std::wstring(data, wcsnlen(data, size / 2)) : L"<none>";
}

bool KeyExists(const std::string& subkey) {
  OwnedKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Widen(subkey).c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
  return true;
}

// The call returns the length without the terminator, which is just what the string constructor
// needs.
std::string WindowsFolder() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  return Narrow(std::wstring(buffer, n));
}

// A test names its keys through Ext and Cls, seeds earlier contents, takes a snapshot, adds
// records and runs Install and Uninstall. The two runs are linked by state, where the installation
// leaves its records. Snapshot and TearDown see only the names gathered in used, so every key a
// test touches has to be registered there before the first snapshot.
class AssociationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine().settings = Settings();
    // The backup values are named after the product, so this name and kBackup have to be changed
    // together.
    Engine().settings.ProductName = "Assoc Test";
    state.record.failures.Clear();
    state.record.log.Close();
    state.record.log.Open();
    // The process id goes into every key name and keeps test processes running at the same time
    // apart.
    id = std::to_string(GetCurrentProcessId());
    state.installFolder = "C:\\Assoc Test";
  }
  void TearDown() override {
    InstallPathVariables(nullptr);
    // Only registered names are deleted. A key made under a name that did not go through Use, Ext
    // or Cls would stay in the registry after the test.
    for (const std::string& name : used) {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, Widen(name).c_str());
      RegDeleteKeyW(HKEY_CLASSES_ROOT, Widen(name).c_str());
    }
  }
  // Builds a name with its leading dot and registers it: in process 1234 the tag "a" gives
  // ".tvre1234a". Cls does the same for classes, so "Fresh" gives "TvRe1234.Fresh".
  std::string Ext(const char* tag) { return Use(".tvre" + id + tag); }
  std::string Cls(const char* tag) { return Use("TvRe" + id + "." + tag); }
  std::string Use(const std::string& name) {
    // A test may ask for the same name again in an expectation. Without this check its keys would
    // be listed twice in later snapshots.
    if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
    return name;
  }
  // Appends a record to the engine's settings and returns it, so that a test can change the label,
  // icon, command or language. The tests use the reference before they add the next record. Mode 0
  // takes the extension over, mode 1 also makes the verb the default one, and mode 2 only lists
  // the class under the extension.
  FileAssociation& Add(int mode, const std::string& ext, const std::string& cls, const char* verb = "open") {
    FileAssociation& a = Engine().settings.FileAssociations.Append();
    a.Mode = mode;
    a.Extension = String(ext.c_str());
    a.Class = String(cls.c_str());
    a.Verb = verb;
    a.VerbLabel = "&Open";
    a.Command = "\"%WinDir%\\app.exe\" \"%1\"";
    return a;
  }
  void Install() { InstallAssociations(Engine().settings, state); }
  // Hands the uninstaller just the product name, the records from state and the registry view.
  // Anything else it needs for the restore has to come from the registry itself, such as the
  // backup values.
  void Uninstall() {
    UninstallContext context;
    context.productName = Engine().settings.ProductName;
    context.read = state.uninstall;
    // The view has to follow the same setting as the installation, or the restore would look at
    // another part of the registry than the one written.
    context.view = Engine().settings.Bitness == 1 ? kRegView64 : kRegView32;
    RestoreAssociations(context);
  }
  // Joins the records in the order they were left, each as extension, class and verb. The class is
  // the one really used, which differs from the setting when the record borrowed it.
  std::string Records() {
    std::string out;
    for (const FileAssociation& a : state.uninstall.associations) {
      out += std::string(a.Extension.c_str()) + "~!~" + a.Class.c_str() + "~!~" + a.Verb.c_str() + ";";
    }
    return out;
  }
  // The expected result of the command that Add sets: %WinDir% is expanded while "%1" stays for
  // the shell, as in "C:\Windows\app.exe" "%1".
  std::string Command() const { return "\"" + WindowsFolder() + "\\app.exe\" \"%1\""; }

  std::string id;
  std::vector<std::string> used;
  InstallState state;
};

constexpr char kBackup[] = "Assoc Test Backup";

TEST_F(AssociationTest, NewExtensionAndClassAreWrittenWholeAndGoAgain) {
  const std::string ext = Ext("a"), cls = Cls("Fresh");
  FileAssociation& a = Add(0, ext.substr(1), cls);  // the dot is added
  a.Label = "Test Document";
  a.Icon = "app.exe,0";
  // None of these keys exists yet, so this snapshot is empty and the last comparison demands that
  // the keys themselves are gone.
  const auto before = Snapshot(used);
  Install();

  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(Text(ext), cls);
  EXPECT_EQ(Text(ext + "\\OpenWithProgids", cls), "");
  EXPECT_EQ(Text(cls), "Test Document");
  // The relative icon path got the installation folder in front of it, and the index after the
  // comma was kept.
  EXPECT_EQ(Text(cls + "\\DefaultIcon"), "C:\\Assoc Test\\app.exe,0");
  EXPECT_EQ(Text(cls + "\\shell\\open"), "&Open");
  EXPECT_EQ(Text(cls + "\\shell\\open\\command"), Command());
  for (const std::string& key : {ext, cls, cls + "\\shell\\open\\command"}) EXPECT_EQ(Text(key, kBackup), "<none>");
  EXPECT_EQ(Records(), ext + "~!~" + cls + "~!~open;");
  const std::string log = state.record.log.Text().c_str();
  EXPECT_NE(log.find("Associated " + ext + " with " + Command() + "\r\n"), std::string::npos) << log;

  // The label and the icon were written where the class had none (no
  // backups): they are the product's own and go, and with them the class
  // key and the extension's pointer to it.
  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
}

// Without a label or an icon the round trip leaves nothing.
TEST_F(AssociationTest, NewAssociationWithoutLabelOrIconGoesWhole) {
  const std::string ext = Ext("l"), cls = Cls("Bare");
  const auto before = Snapshot(used);
  Add(0, ext, cls);
  Install();
  EXPECT_EQ(Text(cls + "\\shell\\open\\command"), Command());
  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
}

// Earlier texts outside every code page come back whole: the backups are
// read and written in UTF-16.
constexpr wchar_t kOldLabel[] = L"Old \u03A9 Label";
constexpr wchar_t kOldCommand[] = L"notepad.exe \u0416\u03A9 %1";
constexpr wchar_t kOldIcon[] = L"C:\\\u03A9\\old.exe,1";

TEST_F(AssociationTest, ReplacedTextsAreBackedUpAndRestored) {
  const std::string ext = Ext("b"), cls = Cls("Taken");
  SetDefault(ext, L"Old.Class");
  SetDefault(cls, kOldLabel);
  // The default text of the shell key names the default verb. A mode 1 record replaces it, so it
  // needs a backup like the other texts.
  SetDefault(cls + "\\shell", L"edit");
  SetDefault(cls + "\\shell\\open\\command", kOldCommand);
  SetDefault(cls + "\\DefaultIcon", kOldIcon);
  // A backup value of another product in the same key is not ours.
  SetDefault(cls + "\\shell\\open", L"their label", L"Other Product Backup");
  // Has to follow the seeding and precede Install, since this is the state the uninstaller is
  // measured against. It includes the other product's backup value, which must survive.
  const auto before = Snapshot(used);
  FileAssociation& a = Add(1, ext, cls);
  a.Label = "New Label";
  a.Icon = "app.exe,0";
  Install();

  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(Text(ext), cls);
  EXPECT_EQ(Text(ext, kBackup), "Old.Class");
  EXPECT_EQ(Text(cls), "New Label");
  EXPECT_EQ(TextW(cls, Widen(kBackup)), kOldLabel);
  EXPECT_EQ(Text(cls + "\\shell"), "open");  // mode 1: the default verb
  EXPECT_EQ(Text(cls + "\\shell", kBackup), "edit");
  EXPECT_EQ(Text(cls + "\\shell\\open\\command"), Command());
  EXPECT_EQ(TextW(cls + "\\shell\\open\\command", Widen(kBackup)), kOldCommand);
  EXPECT_EQ(TextW(cls + "\\DefaultIcon", Widen(kBackup)), kOldIcon);

  Uninstall();
  // Also proves that the product's backup values are gone, because each one left would add a line.
  EXPECT_EQ(Snapshot(used), before);
  // The snapshots were narrowed and would accept any other character in place of the omega, so the
  // restored texts are compared once more in full.
  EXPECT_EQ(TextW(cls), kOldLabel);
  EXPECT_EQ(TextW(cls + "\\shell\\open\\command"), kOldCommand);
  EXPECT_EQ(TextW(cls + "\\DefaultIcon"), kOldIcon);
}

// Installed twice, the second run finds its own texts and keeps no backups;
// the uninstaller still takes every text of the product away, the default
// verb of a default-verb record included.
TEST_F(AssociationTest, InstalledAgainOverItselfGoesWhole) {
  const std::string ext = Ext("p"), cls = Cls("Again");
  const auto before = Snapshot(used);
  FileAssociation& a = Add(1, ext, cls);
  a.Label = "Test Document";
  a.Icon = "app.exe,0";
  Install();
  // A backup taken in this run would hold the product's own text, and the uninstaller would then
  // put that back instead of removing it.
  Install();
  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(Text(cls + "\\shell"), "open");
  for (const std::string& key : {ext, cls, cls + "\\DefaultIcon", cls + "\\shell", cls + "\\shell\\open\\command"}) {
    EXPECT_EQ(Text(key, kBackup), "<none>") << key;
  }
  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
}

// A leading "!" prefers the class the extension already names and uses the given class only if
// there is none. Here the extension names the existing class, so the command goes there, the
// wanted class is never created, and the record names the borrowed class for the uninstaller.
TEST_F(AssociationTest, BangClassTakesTheExtensionsOwnClass) {
  const std::string ext = Ext("c"), existing = Cls("Existing"), wanted = Cls("Doc");
  SetDefault(ext, Widen(existing));
  SetDefault(existing, L"Existing Document");
  SetDefault(existing + "\\shell\\open\\command", L"notepad.exe %1");
  const auto before = Snapshot(used);
  FileAssociation& a = Add(0, ext, "!" + wanted);
  a.Label = "Never written";  // a borrowed class keeps its own label
  a.Icon = "app.exe,0";
  Install();

  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(Text(ext), existing);
  EXPECT_EQ(Text(ext, kBackup), "<none>");
  EXPECT_FALSE(KeyExists(wanted));
  // The name with the "!" is not in used, so a key created under it would escape both the snapshot
  // and the cleanup.
  EXPECT_FALSE(KeyExists("!" + wanted));
  EXPECT_EQ(Text(existing + "\\shell\\open\\command"), Command());
  EXPECT_EQ(Text(existing + "\\shell\\open\\command", kBackup), "notepad.exe %1");
  EXPECT_EQ(Text(existing), "Existing Document");
  EXPECT_EQ(Text(existing + "\\DefaultIcon"), "C:\\Assoc Test\\app.exe,0");
  EXPECT_EQ(Records(), ext + "~!~" + existing + "~!~open;");
  // The extension was not taken over: no "Associated" line.
  EXPECT_EQ(std::string(state.record.log.Text().c_str()).find("Associated "), std::string::npos);

  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
}

// The other branch of the "!" rule: the extension has no key, so the given class is installed, and
// the "!" appears neither in the extension's text nor in the record.
TEST_F(AssociationTest, BangClassInstallsItsClassForAnUnregisteredExtension) {
  const std::string ext = Ext("d"), wanted = Cls("Doc");
  const auto before = Snapshot(used);
  Add(0, ext, "!" + wanted);
  Install();
  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(Text(ext), wanted);
  EXPECT_EQ(Text(wanted + "\\shell\\open\\command"), Command());
  EXPECT_EQ(Records(), ext + "~!~" + wanted + "~!~open;");
  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
}

// An empty class can only be borrowed, with nothing to fall back on. One extension has no key and
// the other a key without default text; each gets its own message, and the first failure does not
// keep the second record from being tried.
TEST_F(AssociationTest, BorrowingRecordsThatFindNoClassAreReportedAndNotRecorded) {
  const std::string missing = Ext("e"), unlabelled = Ext("f");
  CreateKey(unlabelled);
  Add(0, missing, "");
  Add(0, unlabelled, "");
  Install();
  EXPECT_STREQ(state.record.failures.c_str(),
               ("Association failed/key inaccessible:  \"" + missing + "\".\r\n\r\nAssociation failed/no label:  \"" +
                unlabelled + "\".\r\n\r\n")
                   .c_str());
  // Looking for the class must not create the extension's key as a side effect.
  EXPECT_FALSE(KeyExists(missing));
  EXPECT_EQ(Records(), "");
}

TEST_F(AssociationTest, OnlyTheCurrentLanguagesRecordsAndNonEmptyExtensions) {
  Settings& s = Engine().settings;
  s.Languages.Names.Append(String::Wide(TV_W("English")));
  s.Languages.Names.Append(String::Wide(TV_W("Deutsch")));
  // The index counts from zero, so 1 selects "Deutsch" and only the second record applies.
  s.CurrentLanguage = 1;
  const std::string english = Ext("g"), german = Ext("h");
  Add(0, english, Cls("G")).Language = String::Wide(TV_W("English"));
  Add(0, german, Cls("H")).Language = String::Wide(TV_W("Deutsch"));
  Add(0, "", Cls("Nothing"));
  Install();
  EXPECT_FALSE(KeyExists(english));
  EXPECT_TRUE(KeyExists(german));
  EXPECT_FALSE(KeyExists(Cls("Nothing")));
  EXPECT_EQ(Records(), german + "~!~" + Cls("H") + "~!~open;");
}

// A list-only record leaves the extension's class alone.
TEST_F(AssociationTest, ListOnlyRecordKeepsTheExtensionsClass) {
  const std::string ext = Ext("i"), cls = Cls("Listed");
  SetDefault(ext, L"Keep.Class");
  const auto before = Snapshot(used);
  Add(2, ext, cls, "open");
  Install();
  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(Text(ext), "Keep.Class");
  EXPECT_EQ(Text(ext, kBackup), "<none>");
  EXPECT_EQ(Text(ext + "\\OpenWithProgids", cls), "");
  // The class is still installed with its command; list-only concerns just the extension's own
  // default text.
  EXPECT_EQ(Text(cls + "\\shell\\open\\command"), Command());
  EXPECT_EQ(std::string(state.record.log.Text().c_str()).find("Associated "), std::string::npos);
  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
}

// A list-only record of another verb lists its class under the extension's
// OpenWithProgids all the same; the uninstaller takes that entry away
// whatever the verb (the record does not say its mode), and the label the
// product gave an existing verb goes with the product's command.
TEST_F(AssociationTest, ListOnlyRecordOfAnotherVerbGoesWhole) {
  const std::string ext = Ext("j"), cls = Cls("Edit"), fresh = Cls("FreshEdit");
  SetDefault(ext, L"Keep.Class");
  // This verb has a command but no label, so the label the product adds has nothing to back up,
  // while the command has.
  SetDefault(cls + "\\shell\\edit\\command", L"notepad.exe %1");
  const auto before = Snapshot(used);
  Add(2, ext, cls, "edit");
  FileAssociation& a = Add(2, ext, fresh, "edit");
  a.Label = "Fresh Document";
  a.Icon = "app.exe,0";
  Install();
  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(Text(ext), "Keep.Class");
  EXPECT_EQ(Text(ext + "\\OpenWithProgids", cls), "");
  EXPECT_EQ(Text(ext + "\\OpenWithProgids", fresh), "");
  EXPECT_EQ(Text(cls + "\\shell\\edit"), "&Open");
  EXPECT_EQ(Text(fresh), "Fresh Document");
  EXPECT_EQ(Records(), ext + "~!~" + cls + "~!~edit;" + ext + "~!~" + fresh + "~!~edit;");
  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
}

// A verb's earlier label is kept in the backup value like the command, so
// a verb whose command comes back gets its own label back too.
TEST_F(AssociationTest, VerbLabelOfARestoredCommand) {
  const std::string ext = Ext("q"), cls = Cls("Label");
  // The extension already points to this class, so the installation changes nothing there and the
  // pointer has to outlive the uninstallation.
  SetDefault(ext, Widen(cls));
  SetDefault(cls + "\\shell\\open", L"Old \u03A9 verb label");
  SetDefault(cls + "\\shell\\open\\command", L"notepad.exe %1");
  const auto before = Snapshot(used);
  Add(0, ext, cls);
  Install();
  EXPECT_EQ(Text(cls + "\\shell\\open"), "&Open");
  EXPECT_EQ(TextW(cls + "\\shell\\open", Widen(kBackup)), L"Old \u03A9 verb label");
  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
  EXPECT_EQ(TextW(cls + "\\shell\\open"), L"Old \u03A9 verb label");
  EXPECT_EQ(Text(cls + "\\shell\\open\\command"), "notepad.exe %1");
  EXPECT_EQ(Text(ext), cls);
}

TEST_F(AssociationTest, SixtyFourBitProductAndTheUninstallerMeet) {
  // This one setting steers both the installation and, through Uninstall, the view in which the
  // restore works.
  Engine().settings.Bitness = 1;
  const std::string ext = Ext("k"), cls = Cls("Wide");
  const auto before = Snapshot(used);
  Add(0, ext, cls);
  Install();
  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(Text(cls + "\\shell\\open\\command"), Command());  // seen from the 32-bit view too
  Uninstall();
  EXPECT_EQ(Snapshot(used), before);
}

// An installation folder outside every code page ("|" and UTF-8) reaches the
// command and the icon whole: the texts are expanded in UTF-16.
constexpr char kOmegaFolder[] = "|C:\\\xCE\xA9 Test";

// Stands in for the path variables of the system. The folder is set first, because
// CompleteTextForms works on what is already in the state. The two bytes CE A9 after the "|" are
// the UTF-8 form of the one character U+03A9 that the test expects in the registry.
void OmegaVariables(PathVariableState& out) {
  out.installFolder = String(kOmegaFolder);
  CompleteTextForms(out);
}

TEST_F(AssociationTest, InstallationFolderOutsideTheCodePageReachesCommandAndIcon) {
  InstallPathVariables(&OmegaVariables);
  // The folder is set in the state as well as in the path variables, so both sources agree on it.
  state.installFolder = kOmegaFolder;
  const std::string ext = Ext("m"), cls = Cls("Omega");
  FileAssociation& a = Add(0, ext, cls);
  a.Command = "\"%InstallDir%\\app.exe\" \"%1\"";
  a.Icon = "app.exe,0";
  Install();
  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  EXPECT_EQ(TextW(cls + "\\shell\\open\\command"), L"\"C:\\\u03A9 Test\\app.exe\" \"%1\"");
  EXPECT_EQ(TextW(cls + "\\DefaultIcon"), L"C:\\\u03A9 Test\\app.exe,0");
}

// The write through a null pointer raises an access violation, which is a system exception and not
// a C++ one. The volatile keeps the compiler from dropping the write.
void CrashingVariables(PathVariableState&) {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

// A crash inside the step (here in the expansion of a command) ends the
// step with its report; the installation goes on.
TEST_F(AssociationTest, CrashInsideTheStepIsReportedAndTheRunGoesOn) {
  InstallPathVariables(&CrashingVariables);
  // The command from Add contains %WinDir%, and expanding it is what calls the crashing function.
  // The second record is there to show that the step does not continue after the crash.
  Add(0, Ext("n"), Cls("Crash"));
  Add(0, Ext("o"), Cls("Never"));
  Install();
  EXPECT_STREQ(state.record.failures.c_str(), "Crashed while installing associations.\r\n");
  EXPECT_FALSE(KeyExists(Cls("Never")));
}

}  // namespace
}  // namespace tv
