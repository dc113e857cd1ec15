// The registration's writing on the real registry and files of the test
// prefix: the Uninstall key read back through the registry layer, the extra
// and previous location values, the uninstaller copy with its icon, the files
// kept for the uninstaller, the system PATH and the firewall.
#include <gtest/gtest.h>
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <regex>
#include <vector>
#include <string>

#include "engine/EngineState.h"
#include "file/ScratchFolder.h"
#include "lib/file/Handles.h"
#include "lib/registry/OwnedKey.h"
#include "lib/system/Owned.h"
#include "payload/FirewallLines.h"
#include "install/InstallState.h"
#include "install/Registration.h"
#include "install/SystemPath.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/Firewall.h"
#include "lib/text/CodePage.h"
#include "payload/PayloadFormat.h"
#include "support/SmallBitmap.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallKeyNames.h"

namespace tv {
namespace {

using tvtest::ScratchFolder;

// WChar and wchar_t are both 16 bits wide here, so the pointer is only relabelled. A path that the
// ANSI code page cannot hold comes back as UTF-8 behind a leading '|', the form that
// IconOfAnUninstallerOutsideTheCodePage checks for.
String Eight(const std::wstring& path) { return EightBitPath(reinterpret_cast<const WChar*>(path.c_str())); }
String W(const char* text) { return ToUtf16(String(text), kCodePageAnsi); }
// Keeps the low byte of each UTF-16 unit, so it is exact only for characters below 0x100. U+041F
// would shrink to 0x1F; tests with such characters compare wide strings instead.
std::string Narrow(const String& w) {
  std::string out;
  for (int32_t i = 0; i < w.Chars(); ++i) out.push_back(static_cast<char>(w.AtW(i)));
  return out;
}

// The result is built from the returned length, not from a terminator. The tests use the running
// executable as the expected uninstaller and as a valid engine image.
std::wstring TestProgram() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return std::wstring(buffer, n);
}

// Gives the tests one scratch folder and a product key of their own. Engine() outlives a single
// test, so SetUp must reset whatever an earlier test changed there, while TearDown removes the
// registry keys that the scratch folder does not cover.
class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine().settings = Settings();
    // With no engine image, WriteUninstaller copies the running program; tests that want the other
    // path fill the image themselves.
    Engine().engineImage.clear();
    Engine().engineImageSize = 0;
    state.uninstall = UninstallData();
    state.record.failures.Clear();
    state.record.log.Close();
    state.record.log.Open();
    // The process id keeps two runs at the same time from writing to and deleting one another's
    // key.
    keyName.Format("TvRegistrationTest %lu", GetCurrentProcessId());
    Settings& s = Engine().settings;
    s.ProductName = "Registration Test";
    s.UninstallKeyName = keyName;
    s.UninstallerFileName = "Uninstall.exe";
    s.DisplayVersion = "4.2.1";
    // Without this option WriteRegistration and WriteUninstaller both leave nothing behind, as
    // NothingWithoutUninstallSupport shows.
    s.SetScriptOption(ScriptOption::kUninstallSupport, true);
    // The three folders are the same scratch folder, so a test finds whatever is written under
    // `folder`. Tests that need a separate uninstall data folder change that one field afterwards.
    state.installFolder = Eight(folder.Path()).c_str();
    state.uninstallDataFolder = state.installFolder;
    state.sharedFolder = state.installFolder;
    // Must follow the formatting of keyName above, since the name is copied in at this point.
    subkey = String(kUninstallRootPath);
    subkey.Append('\\');
    subkey.Append(keyName);
  }
  void TearDown() override {
    RegistryKey root;
    if (root.Open(HKEY_LOCAL_MACHINE, String(kUninstallRootPath), kRegOpenExisting, kRegAccessFull)) {
      root.DeleteKey(keyName);
    }
    RegistryKey user;
    // UninstallKeyValuesReadBack writes its extra and previous location values below this per-user
    // key, which lies outside the product key and so needs its own removal.
    if (user.Open(HKEY_CURRENT_USER, String("Software"), kRegOpenExisting, kRegAccessFull)) {
      user.DeleteKey("TvRegistrationTest");
    }
    state.record.log.Close();
    state.record.failures.Clear();
  }
  // Opens existing keys only, so a false result means that no registration was written; a mode
  // that creates keys would hide that.
  bool OpenProductKey(RegistryKey& key) {
    return key.Open(HKEY_LOCAL_MACHINE, subkey, kRegOpenExisting, kRegAccessRead) != kRegOpenFailed;
  }

  ScratchFolder folder{L"registration"};
  InstallState state;
  String keyName;
  String subkey;
};

// Registers twice over the same key. The first pass starts from leftovers and checks what is
// written and what is cleared; the second checks that values which no longer apply disappear
// again.
TEST_F(RegistrationTest, UninstallKeyValuesReadBack) {
  {
    // What an earlier installation left: an empty publisher now removes it.
    RegistryKey old;
    // The mode is 0 and not kRegOpenExisting because the key does not exist yet and has to be
    // created. The enclosing block ends the life of `old` before the registration runs.
    ASSERT_NE(old.Open(HKEY_LOCAL_MACHINE, subkey, 0, kRegAccessReadWrite), kRegOpenFailed);
    old.WriteText("Publisher", "Old Maker");
    // No setting in this test asks for a colour, so this leftover has to be gone after the
    // registration, like the publisher.
    old.WriteInteger("BottomColor", 5);
  }
  Settings& s = Engine().settings;
  // Given without a leading "Software"; the value read back further down carries that prefix.
  s.ProductRegistry = "Maker\\Registration Test";
  s.ShortcutMode = 1;
  s.TaskbarText = "Caf\xE9 \x80";  // code page 1252: e acute, euro sign
  RegistrationValue extra;
  extra.Name = "HelpLink";
  extra.Value = "https://example.test/help";
  s.RegistrationValues.Append(extra);
  RegistrationValue number;
  number.Name = "NoModify";
  // Type 4 stores a double word: the text "1" is converted and read back as the integer 1.
  number.Type = 4;
  number.Value = "1";
  s.RegistrationValues.Append(number);
  RegistrationValue elsewhere;
  // A leading backslash makes the name a full path with its own root. The last part, Home, is the
  // value's name and the rest is the key, so this value lands in HKEY_CURRENT_USER and not in the
  // product key.
  elsewhere.Name = "\\HKCU\\Software\\TvRegistrationTest\\Sub\\Home";
  elsewhere.Type = 2;
  elsewhere.Value = "%SystemRoot%\\x";
  s.RegistrationValues.Append(elsewhere);
  // Same split at the last backslash, but without the leading one: the installation folder is
  // stored as the value Folder in Software\TvRegistrationTest.
  s.PreviousLocationValue = "HKCU\\Software\\TvRegistrationTest\\Folder";

  // 10 * 1024 + 100 is 10340 bytes. EstimatedSize is in whole KiB, rounded down, so 10 is expected
  // below.
  ASSERT_TRUE(WriteRegistration(Engine().settings, state, 10 * 1024 + 100));
  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();

  RegistryKey key;
  ASSERT_TRUE(OpenProductKey(key));
  const std::string uninstaller = state.installFolder + "\\Uninstall.exe";
  // The uninstaller is told its product by the key name after /u:. Both parts are quoted, since
  // the path and the key name can contain spaces; the quiet command differs by the added /a.
  EXPECT_EQ(Narrow(key.ReadTextW(W("UninstallString"))), "\"" + uninstaller + "\" /u:\"" + keyName.c_str() + "\"");
  EXPECT_EQ(Narrow(key.ReadTextW(W("QuietUninstallString"))),
            "\"" + uninstaller + "\" /a /u:\"" + keyName.c_str() + "\"");
  EXPECT_STREQ(key.ReadText("DisplayName").c_str(), "Registration Test");
  EXPECT_STREQ(key.ReadText("DisplayVersion").c_str(), "4.2.1");
  // The version "4.2.1" is split into 4 and 2. The fallback of -1 makes a missing value fail the
  // check instead of passing for a stored number.
  EXPECT_EQ(key.ReadInteger("VersionMajor", -1), 4);
  EXPECT_EQ(key.ReadInteger("VersionMinor", -1), 2);
  EXPECT_EQ(key.ReadInteger("EstimatedSize", -1), 10);
  EXPECT_EQ(key.ReadInteger("ShortcutMode", -1), 1);
  // A stored 0 is expected here, which the fallback of -1 tells apart from an absent value.
  EXPECT_EQ(key.ReadInteger("Bitness", -1), 0);
  EXPECT_FALSE(key.ValueExists("Publisher"));
  EXPECT_FALSE(key.ValueExists("BottomColor"));
  // No downgrade limit is set, and an unset limit leaves no value rather than an empty one.
  EXPECT_FALSE(key.ValueExists("NoDowngradeBelow"));
  EXPECT_STREQ(key.ReadText("ProductRegistry").c_str(), "Software\\Maker\\Registration Test");
  // Both flag values are stored as text, unlike the integers above, so they are read with
  // ReadText.
  EXPECT_STREQ(key.ReadText("ProductFlags").c_str(), "4");
  EXPECT_STREQ(key.ReadText("ProductFlags2").c_str(), "0");
  EXPECT_EQ(Narrow(key.ReadTextW(W("InstallLocation"))), state.installFolder);
  // The source is the full path of the running program, file name included, not just its folder.
  EXPECT_EQ(Narrow(key.ReadTextW(W("InstallSource"))), std::string(Eight(TestProgram()).c_str()));
  const std::string date = key.ReadText("InstallDate").c_str();
  // One or two digits for the first two date parts and the hour, two digits for the rest, then a
  // or p. The pattern checks the form alone, because the time itself differs on each run.
  EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{1,2}/\d{1,2}/\d\d \d{1,2}:\d\d:\d\d[ap])"))) << date;
  EXPECT_STREQ(key.ReadText("HelpLink").c_str(), "https://example.test/help");
  const String taskbar = key.ReadTextW(W("TaskbarText"));
  // Six characters: C, a, f, e acute, space, euro sign. Byte 0x80 becomes U+20AC only through code
  // page 1252, so this also shows that the text was converted and not widened byte by byte.
  ASSERT_EQ(taskbar.Chars(), 6);
  EXPECT_EQ(taskbar.AtW(3), WChar(0xE9));
  EXPECT_EQ(taskbar.AtW(5), WChar(0x20AC));
  EXPECT_EQ(key.ReadInteger("NoModify", -1), 1);

  RegistryValue home;
  RegistryKey sub;
  ASSERT_NE(sub.Open(HKEY_CURRENT_USER, String("Software\\TvRegistrationTest\\Sub"), kRegOpenExisting, kRegAccessRead),
            kRegOpenFailed);
  ASSERT_TRUE(sub.Read("Home", home));
  // The type must survive as expandable, otherwise a reader would get %SystemRoot% as literal
  // text.
  EXPECT_EQ(home.type, uint32_t{kRegExpandString});
  RegistryKey previous;
  ASSERT_NE(previous.Open(HKEY_CURRENT_USER, String("Software\\TvRegistrationTest"), kRegOpenExisting, kRegAccessRead),
            kRegOpenFailed);
  EXPECT_EQ(Narrow(previous.ReadTextW(W("Folder"))), state.installFolder);

  // A second installation needing less than 1 KiB removes the size again,
  // and an empty double-word value removes the value.
  s.RegistrationValues[1].Value = "";
  // 1000 bytes are 0 whole KiB, so the size is removed rather than stored as 0. Entry 1 of the
  // extra values is NoModify, emptied just above.
  ASSERT_TRUE(WriteRegistration(Engine().settings, state, 1000));
  EXPECT_TRUE(state.record.failures.IsEmpty()) << state.record.failures.c_str();
  RegistryKey again;
  ASSERT_TRUE(OpenProductKey(again));
  EXPECT_FALSE(again.ValueExists("EstimatedSize"));
  EXPECT_FALSE(again.ValueExists("NoModify"));
}

// The folder does not have to exist: only the registry text is checked, and WriteRegistration does
// not need the uninstaller to be there.
TEST_F(RegistrationTest, UninstallerPathOutsideTheCodePage) {
  state.uninstallDataFolder = "|C:\\Apps\\\xD0\x9F";  // UTF-8 marker form: Cyrillic capital Pe
  ASSERT_TRUE(WriteRegistration(Engine().settings, state, 0));
  RegistryKey key;
  ASSERT_TRUE(OpenProductKey(key));
  // Read as UTF-16 and compared wide below, because Narrow would cut the Cyrillic letter to one
  // byte.
  const String command = key.ReadTextW(W("UninstallString"));
  // The marker '|' must not reach the command. The bytes D0 9F turn into the single character
  // U+041F, and the key name can be widened byte by byte because it is plain ASCII.
  const std::wstring expected = L"\"C:\\Apps\\\u041F\\Uninstall.exe\" /u:\"" +
                                std::wstring(keyName.c_str(), keyName.c_str() + keyName.Length()) + L"\"";
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(command.w_str()), size_t(command.Chars())), expected);
}

// Having nothing to register counts as success: the call returns true, yet neither the key nor the
// uninstaller file exists afterwards.
TEST_F(RegistrationTest, NothingWithoutUninstallSupport) {
  Engine().settings.SetScriptOption(ScriptOption::kUninstallSupport, false);
  EXPECT_TRUE(WriteRegistration(Engine().settings, state, 4096));
  RegistryKey key;
  EXPECT_FALSE(OpenProductKey(key));
  WriteUninstaller(Engine(), state);
  EXPECT_FALSE(FileExistsW((folder / L"Uninstall.exe").c_str()));
}

// A root that cannot be resolved does not stop the registration. The call still returns true and
// the problem is reported through the failure list.
TEST_F(RegistrationTest, BadExtraValueKeyGoesToTheSummary) {
  RegistrationValue bad;
  bad.Name = "\\HKXX\\Nowhere\\Value";
  bad.Value = "1";
  Engine().settings.RegistrationValues.Append(bad);
  EXPECT_TRUE(WriteRegistration(Engine().settings, state, 0));
  // Find gives -1 when the text is absent. The expected text stops after the colon, leaving the
  // reason that follows unchecked.
  EXPECT_NE(state.record.failures.Find("Failed to save data in registry key \"\\HKXX\\Nowhere\\Value\": "), -1)
      << state.record.failures.c_str();
}

// SetUp leaves the engine image empty, so the uninstaller has to be a byte for byte copy of the
// running program.
TEST_F(RegistrationTest, UninstallerIsTheRunningProgram) {
  WriteUninstaller(Engine(), state);
  String copy, original;
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>((folder / L"Uninstall.exe").c_str()), copy), 0);
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>(TestProgram().c_str()), original), 0);
  EXPECT_TRUE(copy.Equal(original));
}

// The pending renames value, raw, to put back after a test that adds one.
std::vector<BYTE> PendingRenamesValue(bool& present) {
  std::vector<BYTE> data;
  present = false;
  OwnedKey key;
  // A non-zero result is an error. The caller then gets empty data with `present` false, the same
  // as when the value does not exist.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, key.Put()))
    return data;
  DWORD bytes = 0, type = 0;
  // The first query passes no buffer and yields the size; the second fills the buffer. `present`
  // becomes true only if both succeed.
  if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
    data.resize(bytes);
    present = RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, data.data(), &bytes) ==
              ERROR_SUCCESS;
  }
  return data;
}

// Undoes what a replacement at restart adds to the machine's list. If the key cannot be opened for
// writing, the list stays as it is.
void RestorePendingRenames(const std::vector<BYTE>& data, bool present) {
  OwnedKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_SET_VALUE,
                    key.Put()))
    return;
  if (present) {
    RegSetValueExW(key.Get(), L"PendingFileRenameOperations", 0, REG_MULTI_SZ, data.data(),
                   static_cast<DWORD>(data.size()));
  } else {
    // The value did not exist before the test, so it is deleted rather than written back empty.
    RegDeleteValueW(key.Get(), L"PendingFileRenameOperations");
  }
}

// The target is held open so that it cannot be overwritten. WriteUninstaller must then put its
// copy under another name, register the swap for the next restart and ask for a reboot.
TEST_F(RegistrationTest, LockedUninstallerIsReplacedAtRestart) {
  const std::wstring path = folder / L"Uninstall.exe";
  // Share mode 0 refuses any other open of the file while this handle lives, which forces the
  // replacement path.
  FileHandle held(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(held);
  bool hadRenames = false;
  // Taken before WriteUninstaller runs, so that the machine's own pending renames can be put back
  // exactly.
  const std::vector<BYTE> renames = PendingRenamesValue(hadRenames);
  WriteUninstaller(Engine(), state);
  held.Reset();
  bool nowRenames = false;
  const std::vector<BYTE> after = PendingRenamesValue(nowRenames);
  // Restored before the first check, so a failing expectation cannot leave the test's rename
  // waiting for the next restart. The grown list is already saved in `after`.
  RestorePendingRenames(renames, hadRenames);
  const std::string log = state.record.log.Text().c_str();
  const std::string target = state.uninstallDataFolder + "\\Uninstall.exe";
  // The search ends at the opening quote because the temporary name is not known in advance.
  EXPECT_NE(log.find("\"" + target + "\" was successfully registered for replacement.\r\nTemporary file is \""),
            std::string::npos)
      << log << state.record.failures.c_str();
  EXPECT_TRUE(Engine().settings.HasScriptOption(ScriptOption::kRebootNeeded));
  EXPECT_TRUE(nowRenames);
  // Growth shows that the entry was added to the list and did not merely replace what was waiting
  // there.
  EXPECT_GT(after.size(), renames.size());
  // The waiting copy is the whole running program, beside the uninstaller.
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder / L"*").c_str(), &data);
  int copies = 0;
  do {
    // Skips the locked target itself and the directory entries, "." and ".." among them. What is
    // left is the temporary copy.
    if (std::wstring(data.cFileName) != L"Uninstall.exe" && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      ++copies;
      WIN32_FILE_ATTRIBUTE_DATA mine{};
      GetFileAttributesExW(TestProgram().c_str(), GetFileExInfoStandard, &mine);
      // Compares the low 32 bits of the size, which is the whole size for a program below 4 GiB.
      EXPECT_EQ(data.nFileSizeLow, mine.nFileSizeLow);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  EXPECT_EQ(copies, 1);
}

// One 16x16 image of 32 bits: the icon file's directory, entry and bitmap.
std::string SmallIcon() {
  // 40 bytes of bitmap header, 1024 of colour (16 x 16 x 4) and 64 of mask, 1128 in all. A mask
  // row of 16 bits is padded to 4 bytes, hence 16 * 4.
  const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
  std::string ico;
  // Writes the low byte first, as icon files require; u32 builds on it by writing its low half
  // first.
  auto u16 = [&](uint16_t v) { ico.push_back(char(v & 0xFF)), ico.push_back(char(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
  // The 6-byte directory: reserved 0, type 1 for an icon, one image.
  u16(0), u16(1), u16(1);
  // Width, height, colour count and a reserved byte. The braces build the string from a list of
  // characters, so the two zero bytes are kept.
  ico += std::string{char(16), char(16), 0, 0};
  // One plane, 32 bits per pixel, the image size, then its offset: 6 bytes of directory plus 16 of
  // this entry put the bitmap at 22.
  u16(1), u16(32), u32(imageSize), u32(6 + 16);
  // The header gives a height of 32 for a 16-pixel icon, because it counts the colour rows and the
  // mask rows together. The size field holds 1024 + 64 = 1088.
  u32(40), u32(16), u32(32), u16(1), u16(32), u32(0), u32(16 * 16 * 4 + 16 * 4), u32(0), u32(0), u32(0), u32(0);
  ico += std::string(16 * 16 * 4, char(0x7F));
  ico += std::string(16 * 4, char(0));
  return ico;
}

// Takes the other path of WriteUninstaller: the file comes from the engine image and then has its
// icon resources replaced.
TEST_F(RegistrationTest, EngineImageWithItsIcon) {
  String image;
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>(TestProgram().c_str()), image), 0);
  // The test program serves as the image because the icon is written into resources, which needs a
  // real executable.
  Engine().engineImage.assign(image.Bytes(), image.Bytes() + image.Length());
  Engine().engineImageSize = Engine().engineImage.size();
  Settings& s = Engine().settings;
  s.ProductOptions = ProductOption::kKeepAfterSection;
  const std::string icon = SmallIcon();
  // The length is passed along because the icon contains zero bytes, which would end a plain C
  // string early.
  s.UninstallerIcon = String(icon.data(), static_cast<int32_t>(icon.size()));
  WriteUninstaller(Engine(), state);
  const std::wstring path = folder / L"Uninstall.exe";
  ASSERT_TRUE(FileExistsW(reinterpret_cast<const WChar*>(path.c_str())));
  // A failed replacement leaves a log line containing "icon", as
  // DamagedIconIsLoggedAndTheUninstallerStays shows, so finding none means that the step reported
  // no failure.
  EXPECT_EQ(state.record.log.Text().Find("icon"), -1) << state.record.log.Text().c_str();
  // Loaded as a data file: the resources can be read without running any of the program's code.
  OwnedModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module);
  // Windows numbers the resource types 14 for an icon group and 3 for a single icon image; 1033 is
  // US English.
  HRSRC group = FindResourceExW(module.Get(), MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1), 1033);
  HRSRC first = FindResourceExW(module.Get(), MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(1), 1033);
  EXPECT_NE(group, nullptr);
  ASSERT_NE(first, nullptr);
  // The image resource is the bitmap alone, 1128 bytes, without the 22 bytes of directory and
  // entry that precede it in the file.
  EXPECT_EQ(SizeofResource(module.Get(), first), 40u + 16 * 16 * 4 + 16 * 4);
  if (group) {
    // A 6-byte header and one 14-byte entry. The resource form ends in a 2-byte icon id where the
    // file has a 4-byte offset, so an entry is 14 bytes and not 16.
    EXPECT_EQ(SizeofResource(module.Get(), group), 6u + 14u);
  }
  module.Reset();
  // A missing file would also fail here, because the error result has all bits set.
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
}

// The icon step must open the uninstaller by its wide path; through an ANSI path it would not find
// the file and would log a failure.
TEST_F(RegistrationTest, IconOfAnUninstallerOutsideTheCodePage) {
  String image;
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>(TestProgram().c_str()), image), 0);
  Engine().engineImage.assign(image.Bytes(), image.Bytes() + image.Length());
  Settings& s = Engine().settings;
  s.ProductOptions = ProductOption::kKeepAfterSection;
  const std::string icon = SmallIcon();
  s.UninstallerIcon = String(icon.data(), static_cast<int32_t>(icon.size()));
  const std::wstring data = folder / L"\u041F\u0440\u0438\u043B";  // Cyrillic: no ANSI form
  ASSERT_TRUE(CreateDirectoryW(data.c_str(), nullptr));
  state.uninstallDataFolder = Eight(data).c_str();
  // Guards the setup: if the folder had an ANSI form there would be no marker, and the rest would
  // not test what it is meant to.
  ASSERT_EQ(state.uninstallDataFolder[0], '|');
  WriteUninstaller(Engine(), state);
  EXPECT_EQ(state.record.log.Text().Find("icon"), -1) << state.record.log.Text().c_str();
  const OwnedModule module(LoadLibraryExW((data + L"\\Uninstall.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module);
  EXPECT_NE(FindResourceExW(module.Get(), MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1), 1033), nullptr);
}

// The image is written first and the icon is a step after it. When that step fails it is logged,
// and the uninstaller stays identical to the engine image.
TEST_F(RegistrationTest, DamagedIconIsLoggedAndTheUninstallerStays) {
  String image;
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>(TestProgram().c_str()), image), 0);
  Engine().engineImage.assign(image.Bytes(), image.Bytes() + image.Length());
  Engine().settings.ProductOptions = ProductOption::kKeepAfterSection;
  Engine().settings.UninstallerIcon = "not an icon";
  WriteUninstaller(Engine(), state);
  EXPECT_NE(state.record.log.Text().Find("Failed to replace uninstaller icon.\r\n"), -1);
  String copy;
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>((folder / L"Uninstall.exe").c_str()), copy), 0);
  EXPECT_TRUE(copy.Equal(image));
}

// Every kept file is also recorded in the uninstall items, so the count below has to match the
// files written.
TEST_F(RegistrationTest, FilesKeptForTheUninstaller) {
  Settings& s = Engine().settings;
  s.SetScriptOption(ScriptOption::kReadmeFiles, true);
  s.SetScriptOption(ScriptOption::kLicenceFiles, true);
  s.SetScriptOption(ScriptOption::kBackgroundPicture, true);
  s.ReadmeTexts.Append("first");
  // An empty text gives no file and uses up no number: "second" is the third entry but becomes
  // readme2.txt.
  s.ReadmeTexts.Append("");
  s.ReadmeTexts.Append("second");
  // The same for licences: the empty first entry is passed over and the next one becomes eula.txt.
  s.LicenceTexts.Append("");
  s.LicenceTexts.Append("licence");
  const std::string picture = tvtest::SmallBitmapFile();
  s.BackgroundPicture = String(picture.data(), static_cast<int32_t>(picture.size()));
  // The product icon is stored as given, without a check of its format, whereas the background
  // picture has to load first.
  s.ProductIcon = "icon bytes";
  KeepFilesForUninstaller(Engine().settings, state);
  String text;
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>((folder / L"readme1.txt").c_str()), text), 0);
  EXPECT_STREQ(text.c_str(), "first");
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>((folder / L"readme2.txt").c_str()), text), 0);
  EXPECT_STREQ(text.c_str(), "second");
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>((folder / L"eula.txt").c_str()), text), 0);
  EXPECT_STREQ(text.c_str(), "licence");
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>((folder / L"Installer Background.BMP").c_str()), text), 0);
  // Compared by length, since a bitmap holds zero bytes.
  EXPECT_EQ(std::string(text.c_str(), static_cast<size_t>(text.Length())), picture);
  ASSERT_EQ(ReadWholeFileW(reinterpret_cast<const WChar*>((folder / L"product.ico").c_str()), text), 0);
  EXPECT_STREQ(text.c_str(), "icon bytes");
  // Two readme files, one licence, the picture and the product icon.
  EXPECT_EQ(state.uninstall.items.Count(), 5);
  // The icon written, the registration names it.
  ASSERT_TRUE(WriteRegistration(Engine().settings, state, 0));
  RegistryKey key;
  ASSERT_TRUE(OpenProductKey(key));
  EXPECT_EQ(Narrow(key.ReadTextW(W("DisplayIcon"))), state.uninstallDataFolder + "\\product.ico");
}

TEST_F(RegistrationTest, PictureThatDoesNotLoadIsNotKeptNorItsSettingsStored) {
  Settings& s = Engine().settings;
  s.SetScriptOption(ScriptOption::kBackgroundPicture, true);
  // A size is configured on purpose: it must not be stored when the picture it belongs to was not
  // kept.
  s.BitmapSize = 50;
  // What an earlier installation with a good picture left.
  {
    RegistryKey old;
    ASSERT_NE(old.Open(HKEY_LOCAL_MACHINE, subkey, 0, kRegAccessReadWrite), kRegOpenFailed);
    old.WriteInteger("BitmapSize", 100);
    old.WriteInteger("BitmapTPI", 3);
  }
  // Headers that claim more than the bytes hold, and no bitmap at all.
  const std::string picture = tvtest::SmallBitmapFile();
  // The first case loses its last 4 bytes and keeps valid headers; the second has no bitmap header
  // at all.
  for (const std::string& bytes : {picture.substr(0, picture.size() - 4), std::string("GIF89a not a bitmap")}) {
    s.BackgroundPicture = String(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Starts each pass with an empty record, so the count of 0 speaks for this picture alone.
    state.uninstall = UninstallData();
    KeepFilesForUninstaller(Engine().settings, state);
    EXPECT_FALSE(GetFileAttributesW((folder / L"Installer Background.BMP").c_str()) != INVALID_FILE_ATTRIBUTES)
        << bytes.size();
    EXPECT_EQ(state.uninstall.items.Count(), 0) << bytes.size();
    ASSERT_TRUE(WriteRegistration(Engine().settings, state, 0));
    RegistryKey key;
    ASSERT_TRUE(OpenProductKey(key));
    // The first pass proves that the older 100 and 3 are removed. By the second pass they are
    // gone, so it proves that the configured 50 is not written.
    EXPECT_FALSE(key.ValueExists("BitmapSize")) << bytes.size();
    EXPECT_FALSE(key.ValueExists("BitmapTPI")) << bytes.size();
  }
}

// Works on the real system PATH, so the last check demands that removal restores the exact text,
// separator included.
TEST_F(RegistrationTest, SystemPathAddedAndRemoved) {
  RegistryKey env;
  ASSERT_NE(env.Open(HKEY_LOCAL_MACHINE, String(kSystemEnvironmentPath), kRegOpenExisting, kRegAccessRead),
            kRegOpenFailed);
  const String before = env.ReadTextW(W("Path"));
  ASSERT_FALSE(before.IsEmpty());
  const String folder8(state.installFolder.c_str());
  ASSERT_TRUE(EditSystemPath(folder8, PathEdit::kAdd));
  // The result says whether the PATH was changed, so adding a folder that is already listed gives
  // false.
  EXPECT_FALSE(EditSystemPath(folder8, PathEdit::kAdd));  // already there
  RegistryKey after;
  after.Open(HKEY_LOCAL_MACHINE, String(kSystemEnvironmentPath), kRegOpenExisting, kRegAccessRead);
  RegistryValue value;
  ASSERT_TRUE(after.ReadW(W("Path"), value));
  // PATH must stay expandable, or entries such as %SystemRoot% would no longer resolve.
  EXPECT_EQ(value.type, uint32_t{kRegExpandString});
  const std::string added = Narrow(after.ReadTextW(W("Path")));
  // The new folder goes to the very end, so folders listed earlier keep their precedence.
  EXPECT_EQ(added.substr(added.size() - state.installFolder.size()), state.installFolder);
  ASSERT_TRUE(EditSystemPath(folder8, PathEdit::kRemove));
  RegistryKey restored;
  restored.Open(HKEY_LOCAL_MACHINE, String(kSystemEnvironmentPath), kRegOpenExisting, kRegAccessRead);
  EXPECT_EQ(Narrow(restored.ReadTextW(W("Path"))), Narrow(before));
}

TEST_F(RegistrationTest, FirewallLinesUnderWine) {
  // The Windows firewall is reached through COM, which has to be initialised on this thread first.
  CoInitialize(nullptr);
  Settings& s = Engine().settings;
  // The program line climbs out of the installation folder and back in: it is
  // resolved to the folder's own path, as the uninstaller resolves it.
  const std::wstring tool = folder / L"tool.exe";
  // Two bytes are enough, because the file merely has to exist for its line to be accepted.
  ASSERT_EQ(WriteWholeFileW(reinterpret_cast<const WChar*>(tool.c_str()), "MZ", 2), 0);
  // The folder's own name, with which the last line goes up one level and comes back:
  // "..\name\tool.exe" must resolve to the plain path of tool.exe.
  const std::string leaf = state.installFolder.substr(state.installFolder.rfind('\\') + 1);
  // Four lines: a port opened for both TCP and UDP, a program that does not exist, a port marked
  // to stay after uninstalling, and a program reached by way of the parent folder.
  s.FirewallEntries = "443;Server;3;0\r\nmissing.exe;Missing;0;0\r\n8443;Kept;1;1\r\n..\\";
  s.FirewallEntries.Append(leaf.c_str());
  s.FirewallEntries.Append("\\tool.exe;Tool;0;0");
  AddFirewallExceptions(Engine().settings, state);
  const std::string log = state.record.log.Text().c_str();
  if (log.find("Failed to connect to the firewall service: code ") != std::string::npos) {
    // No firewall service in this prefix: nothing was added, nothing recorded.
    EXPECT_EQ(state.uninstall.firewall.Count(), 0);
  } else {
    // Wine may refuse some calls: every port line is logged with its result.
    EXPECT_TRUE(log.find("Added firewall exception: TCP port 443\r\n") != std::string::npos ||
                log.find("Failed to open firewall port 443, code ") != std::string::npos)
        << log;
    EXPECT_TRUE(log.find("Added firewall exception: UDP port 443\r\n") != std::string::npos ||
                log.find("Failed to open firewall port 443, code ") != std::string::npos)
        << log;
    const std::string missing =
        "Failed to add firewall exception for \"" + state.installFolder + "\\missing.exe\": file does not exist\r\n";
    EXPECT_NE(log.find(missing), std::string::npos) << log;
    const std::string toolPath = state.installFolder + "\\tool.exe";
    const bool toolAdded = log.find("Added firewall exception: " + toolPath + "\r\n") != std::string::npos;
    EXPECT_TRUE(toolAdded ||
                log.find("Failed to add firewall exception for \"" + toolPath + "\", code ") != std::string::npos)
        << log;
    // The port line and the program line can be recorded: the second program
    // is missing and the third line stays.
    const bool portAdded = log.find("Added firewall exception: UDP port 443\r\n") != std::string::npos;
    // Lines that worked and are to be undone are recorded. With port 443 and the tool both added
    // that makes 2, with one of them 1.
    ASSERT_EQ(state.uninstall.firewall.Count(), (portAdded ? 1 : 0) + (toolAdded ? 1 : 0));
    if (portAdded) {
      // The record is the script's line unchanged, with its line end, and not the two protocol
      // results.
      EXPECT_STREQ(state.uninstall.firewall[0].c_str(), "443;Server;3;0\r\n");
    }
    // Takes the exception back, so that it does not outlive the scratch folder it points to.
    if (toolAdded) RemoveFirewallProgram(WidePath(String(toolPath.c_str())));
    std::printf("firewall log under Wine:\n%s", log.c_str());
  }
  // Opening the port once more shows whether the service works at all; if it does, the port is
  // closed for both protocols that the first line opened.
  if (OpenFirewallPort(443, kFirewallProtocolTcp, W("Server")) == firewallresult::kOk) {
    CloseFirewallPort(443, kFirewallProtocolTcp);
    CloseFirewallPort(443, kFirewallProtocolUdp);
  }
  // Must come before CoUninitialize, because COM objects have to be released while COM is still
  // loaded.
  DisconnectFirewall();
  CoUninitialize();
}

}  // namespace
}  // namespace tv
