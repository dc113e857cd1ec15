// The product key and the author's registry entries on the real registry of
// the test prefix, read back with the system's own calls, and taken away
// again by the uninstaller's steps from the records the installation left.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/EngineState.h"
#include "install/InstallState.h"
#include "install/RegistryEntries.h"
#include "install/UninstallKeyValues.h"
#include "lib/registry/OwnedKey.h"
#include "lib/registry/RegistryKey.h"
#include "payload/PayloadFormat.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallStepsRun.h"

namespace tv {
namespace {

// The flag tells a missing value from one that exists with no data, as the "None" entry does.
struct RawValue {
  bool present = false;
  DWORD type = 0;
  std::vector<uint8_t> bytes;
};

// Returns type and bytes untouched, so that the tests see exactly what was stored. A null name
// means the default value, and a view of 0 leaves the choice to the system's default for the
// process. A missing key and a missing value both come back as not present.
RawValue Query(HKEY root, const std::wstring& subkey, const wchar_t* name, REGSAM view = 0) {
  RawValue out;
  OwnedKey key;
  if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE | view, key.Put()) != ERROR_SUCCESS) return out;
  DWORD size = 0;
  if (RegQueryValueExW(key.Get(), name, nullptr, &out.type, nullptr, &size) == ERROR_SUCCESS) {
    out.bytes.resize(size);
    RegQueryValueExW(key.Get(), name, nullptr, &out.type, out.bytes.data(), &size);
    // The second call reports the size it really filled in, and the bytes are cut to that.
    out.bytes.resize(size);
    out.present = true;
  }
  return out;
}

bool KeyExists(HKEY root, const std::wstring& subkey, REGSAM view = 0) {
  OwnedKey key;
  if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ | view, key.Put()) != ERROR_SUCCESS) return false;
  return true;
}

// Deletes by name below an opened parent, so the view chosen when opening also holds for the tree;
// the final key deletion takes it as an argument. A missing parent or key is passed over, which
// lets the cleanup run repeatedly.
void DeleteTree(HKEY root, const std::wstring& parent, const std::wstring& name, REGSAM view = 0) {
  OwnedKey key;
  if (RegOpenKeyExW(root, parent.c_str(), 0, KEY_ALL_ACCESS | view, key.Put()) != ERROR_SUCCESS) return;
  RegDeleteTreeW(key.Get(), name.c_str());
  RegDeleteKeyExW(key.Get(), name.c_str(), view, 0);
}

// Gives the stored form of a text: low byte first and a two-byte terminator, so L"x" becomes 78 00
// 00 00.
std::vector<uint8_t> WideBytes(const std::wstring& text) {
  std::vector<uint8_t> out;
  for (wchar_t c : text) {
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

std::wstring WindowsFolder() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  return std::wstring(buffer, n);
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Narrow(const wchar_t* text) { return std::string(text, text + wcslen(text)); }

// Each test puts its entry lines into the engine's settings, lets the installation write them with
// record_ collecting the failures, and reads the result with Query. Uninstaller then builds a
// context from the same settings for the removal steps. All keys lie below one name under
// Software, which is what TearDown deletes.
class RegistryEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine().settings = Settings();
    Engine().settings.ProductName = "Registry Entries Test";
    record_.failures.Clear();
    record_.log.Close();
    record_.log.Open();
    name = "TvRegEntries" + std::to_string(GetCurrentProcessId());
    base = "Software\\" + name;
    wbase = Widen(base);
  }
  void TearDown() override {
    // The 64-bit view is cleaned too, because a 64-bit product writes its HKEY_LOCAL_MACHINE keys
    // there, out of reach of a 32-bit process's default view.
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_64KEY)}) {
      DeleteTree(HKEY_CURRENT_USER, L"Software", Widen(name), view);
      DeleteTree(HKEY_LOCAL_MACHINE, L"Software", Widen(name), view);
    }
  }
  // The installation's records, as the uninstaller reads them back.
  UninstallContext Uninstaller(uint32_t view = kRegView32) {
    UninstallContext context;
    context.productName = Engine().settings.ProductName;
    // Has to match the view the installation wrote to; the 64-bit test passes its own.
    context.view = view;
    // The registry entries leave no records of their own: the uninstaller
    // reads the script's second registry text.
    context.read = UninstallData();
    context.read.registry2 = Engine().settings.Registry2;
    return context;
  }

  std::string name, base;
  std::wstring wbase;
  ActionLog record_;  // the run's, with its log open
};

TEST_F(RegistryEntriesTest, EveryTypeWrittenAndTheMarkedOnesRemoved) {
  const std::string key = "\\HKCU\\" + base;
  // One field short of the full form of key, name, type, data and two flags, so it is reported and
  // not written.
  const std::string illegal = key + ",Five,1,x,0";
  // A 1 in the last field marks the value for removal by the uninstaller. The "Skipped" line has a
  // 1 in the field before it and is not written here, not even its key. A line with no commas
  // creates just the key.
  const std::string lines[] = {
      key + ",Dword,4,-1,0,1",
      key + ",Binary,3,0a ff 10,0,1",
      key + ",Text,3,abc,0,1",
      key + ",Quad,11,258,0,1",
      key + ",Expand,2,%WinDir%\\x,0,1",
      key + ",Expanded,1,%WinDir%\\x,0,0",
      key + ",,1,default text,0,0",
      key + ",None,7,ignored,0,1",
      key + "\\Skipped,Never,1,x,1,1",
      key + "\\Sub",
      illegal,
      "\\HKXX\\Nowhere,Name,1,x,0,0",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  Engine().settings.Registry2 = String(text.c_str());

  WriteRegistryEntries(Engine().settings, record_);

  struct Expect {
    const wchar_t* name;
    DWORD type;
    std::vector<uint8_t> bytes;
  };
  // Numbers are stored low byte first: -1 gives four FF bytes, and 258 is 0x102, so 02 01 and six
  // zeros. Type 3 reads "0a ff 10" as hex, but stores "abc" as its letters. Type 2 keeps %WinDir%
  // in the text while type 1 expands it before writing, and type 7 drops its data and leaves an
  // empty value.
  const Expect expected[] = {
      {L"Dword", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
      {L"Binary", REG_BINARY, {0x0A, 0xFF, 0x10}},
      {L"Text", REG_BINARY, {'a', 'b', 'c'}},
      {L"Quad", REG_QWORD, {2, 1, 0, 0, 0, 0, 0, 0}},
      {L"Expand", REG_EXPAND_SZ, WideBytes(L"%WinDir%\\x")},
      {L"Expanded", REG_SZ, WideBytes(WindowsFolder() + L"\\x")},
      {L"", REG_SZ, WideBytes(L"default text")},
      {L"None", REG_MULTI_SZ, {}},
  };
  for (const Expect& e : expected) {
    const RawValue v = Query(HKEY_CURRENT_USER, wbase, e.name[0] ? e.name : nullptr);
    // Stops at a missing value, since its empty type and bytes would only add misleading failures.
    ASSERT_TRUE(v.present) << "value '" << Narrow(e.name) << "'";
    EXPECT_EQ(v.type, e.type) << Narrow(e.name);
    EXPECT_EQ(v.bytes, e.bytes) << Narrow(e.name);
  }
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, wbase + L"\\Skipped"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, wbase + L"\\Sub"));
  // The two bad lines are reported in their order, and the good ones around them were still
  // written.
  EXPECT_STREQ(
      record_.failures.c_str(),
      ("Illegal registry entry: " + illegal + "\r\nFailed to create registry key: \\HKXX\\Nowhere\r\n").c_str());

  UninstallContext context = Uninstaller();
  RemoveRegistry2Records(context);
  for (const wchar_t* gone : {L"Dword", L"Binary", L"Text", L"Quad", L"Expand", L"None"}) {
    EXPECT_FALSE(Query(HKEY_CURRENT_USER, wbase, gone).present) << Narrow(gone);
  }
  // These two lines ended in 0, so their values stay, and with them the key that holds them.
  EXPECT_TRUE(Query(HKEY_CURRENT_USER, wbase, L"Expanded").present);
  EXPECT_TRUE(Query(HKEY_CURRENT_USER, wbase, nullptr).present);
  // The line that only named a key has no flags, yet its empty key is taken away.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, wbase + L"\\Sub"));
}

TEST_F(RegistryEntriesTest, AllUsersLinesReachTheUsersHive) {
  Engine().settings.Registry2 = String(("\\HKAU\\" + base + "\\Every,Who,1,everyone,0,1\r\n\\HKAU\\" + base +
                                        "\\Every,Count,4,7,0,1\r\n\\HKAU\\" + base + "\\EmptyKey\r\n")
                                           .c_str());
  WriteRegistryEntries(Engine().settings, record_);
  // The lines named \HKAU, and the values are looked for under the current user, who is one of the
  // users reached.
  const RawValue who = Query(HKEY_CURRENT_USER, wbase + L"\\Every", L"Who");
  ASSERT_TRUE(who.present);
  EXPECT_EQ(who.bytes, WideBytes(L"everyone"));
  const RawValue count = Query(HKEY_CURRENT_USER, wbase + L"\\Every", L"Count");
  EXPECT_EQ(count.type, DWORD(REG_DWORD));
  EXPECT_EQ(count.bytes, (std::vector<uint8_t>{7, 0, 0, 0}));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, wbase + L"\\EmptyKey"));
  EXPECT_TRUE(record_.failures.IsEmpty());

  UninstallContext context = Uninstaller();
  RemoveRegistry2Records(context);
  EXPECT_FALSE(Query(HKEY_CURRENT_USER, wbase + L"\\Every", L"Who").present);
  EXPECT_FALSE(Query(HKEY_CURRENT_USER, wbase + L"\\Every", L"Count").present);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, wbase + L"\\EmptyKey"));
}

TEST_F(RegistryEntriesTest, SixtyFourBitProductWritesTheSixtyFourBitView) {
  Engine().settings.Bitness = 1;
  Engine().settings.Registry2 = String(("\\HKLM\\" + base + ",Wide,4,5,0,1\r\n").c_str());
  Engine().settings.ProductRegistry = String((name + "\\Product").c_str());
  CreateProductKey(Engine().settings, record_);
  WriteRegistryEntries(Engine().settings, record_);
  EXPECT_TRUE(record_.failures.IsEmpty()) << record_.failures.c_str();
  EXPECT_TRUE(Query(HKEY_LOCAL_MACHINE, wbase, L"Wide", KEY_WOW64_64KEY).present);
  // The same path is checked in both views, because a value written to the wrong one would
  // otherwise only show as missing.
  EXPECT_FALSE(Query(HKEY_LOCAL_MACHINE, wbase, L"Wide", KEY_WOW64_32KEY).present);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, wbase + L"\\Product", KEY_WOW64_64KEY));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, wbase + L"\\Product", KEY_WOW64_32KEY));

  // With the default 32-bit view the context would point to the view where the value was never
  // written.
  UninstallContext context = Uninstaller(kRegView64);
  RemoveRegistry2Records(context);
  EXPECT_FALSE(Query(HKEY_LOCAL_MACHINE, wbase, L"Wide", KEY_WOW64_64KEY).present);
}

TEST_F(RegistryEntriesTest, ProductKeyForTheMachineAndEveryUserAndItsRemoval) {
  // Both spellings, with and without the outer backslashes, have to lead to the same key under
  // Software.
  for (const std::string& given : {name + "\\Product", "\\" + name + "\\Product\\"}) {
    SCOPED_TRACE(given);
    Engine().settings.ProductRegistry = String(given.c_str());
    CreateProductKey(Engine().settings, record_);
    EXPECT_TRUE(record_.failures.IsEmpty()) << record_.failures.c_str();
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, wbase + L"\\Product"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, wbase + L"\\Product"));

    UninstallContext context = Uninstaller();
    context.registration.productRegistry = ProductRegistryPath(Engine().settings.ProductRegistry);
    // RemoveProductKey also takes an open registration key, so one is opened in the test's own
    // tree and closed again before the checks.
    RegistryKey registration;
    ASSERT_NE(registration.Open(HKEY_CURRENT_USER, String((base + "\\Registration").c_str()), 0, kRegAccessFull),
              kRegOpenFailed);
    RemoveProductKey(context, registration);
    registration.CloseAll();
    // Here the parent that became empty has to go as well. Under the current user only the product
    // key is checked, because the registration key was opened under the same parent.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, wbase));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, wbase + L"\\Product"));
  }
}

TEST_F(RegistryEntriesTest, ProductKeyTheSystemRefusesIsReported) {
  // A key name longer than the system allows (255 characters).
  const std::string longName = name + "\\" + std::string(300, 'k');
  Engine().settings.ProductRegistry = String(longName.c_str());
  CreateProductKey(Engine().settings, record_);
  const std::string summary = record_.failures.c_str();
  // A search pinned to position 0 tests how the text begins. The number after "Code " comes from
  // the system and is left open.
  EXPECT_EQ(summary.rfind("Error creating registry keys at \\Software\\" + longName + "\r\nCode ", 0), 0u) << summary;
  EXPECT_EQ(summary.substr(summary.size() - 4), "\r\n\r\n");
}

// The option keeps both the entries and the product key out of the registry for a removable
// installation, while the association is written either way. The second pass, without the option,
// shows that the first one found nothing because of the option and not because the entries were
// wrong.
TEST_F(RegistryEntriesTest, RemovableInstallationKeepsOutOfTheRegistryButAssociates) {
  const std::string extension = ".tvre" + std::to_string(GetCurrentProcessId());
  const std::string cls = "TvRe" + std::to_string(GetCurrentProcessId()) + ".Removable";
  Settings& s = Engine().settings;
  s.Registry2 = String(("\\HKCU\\" + base + ",Value,1,x,0,1\r\n").c_str());
  s.ProductRegistry = String((name + "\\Product").c_str());
  FileAssociation& a = s.FileAssociations.Append();
  a.Extension = String(extension.c_str());
  a.Class = String(cls.c_str());
  a.Verb = "open";
  a.Command = "app.exe \"%1\"";
  InstallState state;
  state.installFolder = "C:\\Removable";

  for (bool optionSet : {true, false}) {
    SCOPED_TRACE(optionSet ? "with the option" : "without the option");
    s.ProductOptions = optionSet ? ProductOption::kNoRegistryWhenRemovable : 0;
    state.removableInstallation = true;
    WriteRegistryEntriesAndAssociations(s, state);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, wbase, L"Value").present, !optionSet);
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, wbase + L"\\Product"), !optionSet);
    EXPECT_TRUE(Query(HKEY_CLASSES_ROOT, Widen(cls) + L"\\shell\\open\\command", nullptr).present);
    // The cleanup runs by hand after each pass, so that nothing written in one can be found in the
    // next. The extension and the class lie outside the tree TearDown knows and are deleted
    // separately; the empty parent path opens HKEY_CLASSES_ROOT itself.
    TearDown();
    DeleteTree(HKEY_CLASSES_ROOT, L"", Widen(extension));
    DeleteTree(HKEY_CLASSES_ROOT, L"", Widen(cls));
  }
}

}  // namespace
}  // namespace tv
