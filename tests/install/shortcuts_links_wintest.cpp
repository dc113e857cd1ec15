// The shortcut step on the test prefix's real folders: links written through
// the shell's link object and read back through it (target, arguments,
// working folder, icon, show command), every place an entry can ask for, the
// desktop folder with its icon, the uninstaller's own shortcuts, the log
// lines, the failure summary and the removal records; the root shortcut and
// the pin with the shell's verb replaced by a stand-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

#include "batch/PathVariablesSystem.h"
#include "engine/EngineState.h"
#include "file/ScratchFolder.h"
#include "install/FileInstallLists.h"
#include "install/InstallState.h"
#include "install/ShellLink.h"
#include "install/Shortcuts.h"
#include "install/ShortcutsPlan.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/TempNames.h"
#include "lib/registry/OwnedKey.h"
#include "lib/system/ShellOpen.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "payload/PayloadFormat.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {
namespace {

using tvtest::ScratchFolder;

// The cast relies on wchar_t having 16 bits, as it does on Windows. The length is passed along, so
// the text is not cut at an inner null.
String W(const std::wstring& text) {
  return String::Wide(reinterpret_cast<const WChar*>(text.c_str()), static_cast<int32_t>(text.size()));
}
std::wstring Std(const String& textW) {
  return std::wstring(reinterpret_cast<const wchar_t*>(textW.w_str()), static_cast<size_t>(textW.Chars()));
}
// Gives a path the 8-bit form in which the removal records, the log and the failure summary hold
// it, so expected text has to go through here before it is compared.
String Eight(const std::wstring& path) { return EightBitPath(reinterpret_cast<const WChar*>(path.c_str())); }
// True for a folder as well as for a file.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
// The show command as the link file stores it: the 32-bit field at offset
// 0x3C of the file's header. (Wine's link object writes it but gives back 1
// whatever it read, so the file itself is asked.)
int StoredShowCommand(const std::wstring& path) {
  FileHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  unsigned char header[0x4C] = {};
  DWORD got = 0;
  ReadFile(h.Get(), header, sizeof header, &got, nullptr);
  h.Reset();
  // A link file's header begins with its own size, 0x4C. A file that is missing, short or of
  // another kind gives -1, which equals none of the expected SW_ values, so the comparison fails.
  if (got != sizeof header || header[0] != 0x4C) return -1;
  // The field is little-endian: bytes 03 00 00 00 give 3, SW_SHOWMAXIMIZED.
  return header[0x3C] | header[0x3D] << 8 | header[0x3E] << 16 | header[0x3F] << 24;
}

// The process id keeps the names of two runs apart, and TearDown removes a recorded folder only if
// this text is in its path.
std::wstring Tag() { return L"TvShortcuts " + std::to_wstring(GetCurrentProcessId()); }

// Stands in for the language texts by number; a number not listed gives an empty text. The step
// itself fills in <product> and %s, so the tests see that replacement too.
std::wstring Texts(int n) {
  switch (n) {
    case 31:
      return L"Unable to write";
    case 33:
      return L"Uninstall <product>";
    case 38:
      return L"Shortcut to %s";
    case 86:
      return L"Installation log";
    default:
      return L"";
  }
}

// Globals because the display callbacks are plain functions without a context argument; SetUp
// empties both lists before each test.
std::vector<std::wstring> gShownFiles;
std::vector<std::wstring> gShownStatus;
void RecordFile(const String& pathW) { gShownFiles.push_back(Std(pathW)); }
void RecordStatus(const String& textW) { gShownStatus.push_back(Std(textW)); }

// Lets TestVariables, a plain function, reach the running test's state. It is good only while that
// fixture lives, so TearDown takes the callback out before the fixture is destroyed.
InstallState* gState = nullptr;
// Reads the state and settings when called, so a folder or product name that a test changes after
// SetUp is the one used. "%InstallDir%\app.exe" thus becomes app.exe in the scratch folder.
void TestVariables(PathVariableState& out) {
  out.installFolder = String(gState->installFolder.c_str());
  out.uninstallFolder = String(gState->uninstallDataFolder.c_str());
  out.productName = Engine().settings.ProductName;
  CompleteTextForms(out);
}

// Wine links the user's desktop to the host's home folder: the user's
// desktop is a scratch folder while a test runs, so no link of a test ever
// lands outside the prefix.
constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
class DesktopRedirect {
 public:
  explicit DesktopRedirect(const std::wstring& folder) {
    RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key_.Put());
    DWORD size = sizeof saved_;
    // The old value is kept with its type, so that an expandable string goes back as one. Type 0
    // marks that nothing was read, and the destructor decides by it.
    if (RegQueryValueExW(key_.Get(), L"Desktop", nullptr, &type_, reinterpret_cast<BYTE*>(saved_), &size) !=
        ERROR_SUCCESS) {
      type_ = 0;
    }
    savedSize_ = size;
    // The size is in bytes and counts the closing null: a path of 10 characters is written as 22
    // bytes.
    RegSetValueExW(key_.Get(), L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  }
  // Puts the old value back, or deletes the test's value when there was none before.
  ~DesktopRedirect() {
    if (type_ != 0) {
      RegSetValueExW(key_.Get(), L"Desktop", 0, type_, reinterpret_cast<const BYTE*>(saved_), savedSize_);
    } else {
      RegDeleteValueW(key_.Get(), L"Desktop");
    }
  }
  // A copy's destructor would write the old desktop back while the test still runs.
  DesktopRedirect(const DesktopRedirect&) = delete;
  DesktopRedirect& operator=(const DesktopRedirect&) = delete;

 private:
  OwnedKey key_;
  DWORD type_ = 0;
  wchar_t saved_[MAX_PATH] = {};
  DWORD savedSize_ = 0;
};

class ShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shell's link object needs COM on this thread; the CoUninitialize at the end of TearDown
    // balances this call.
    CoInitialize(nullptr);
    CreateDirectoryW(desktop.Path().c_str(), nullptr);
    redirect = std::make_unique<DesktopRedirect>(desktop.Path());
    // Stops the test before it writes any link if the shell does not yet answer with the scratch
    // desktop.
    ASSERT_EQ(Std(DesktopFolderW(false)), desktop.Path());
    // Engine() outlives a test, so the settings start from their defaults here. Tests then set
    // only what they need, and "Demo" is what <product> becomes unless a test names another
    // product.
    Engine().settings = Settings();
    Engine().settings.ProductName = "Demo";
    Engine().languageText = [](int n) { return Utf16FromWide(Texts(n)); };
    state.record.failures.Clear();
    state.record.log.Close();
    state.record.log.Open();
    state.installFolder = Eight(folder.Path()).c_str();
    // The uninstall data folder is made in advance, since the step writes icons and shortcuts into
    // it.
    CreateDirectoryW((folder / L"Un").c_str(), nullptr);
    state.uninstallDataFolder = Eight(folder / L"Un").c_str();
    state.startMenuFolder = W(Tag());
    gState = &state;
    InstallPathVariables(&TestVariables);
    gShownFiles.clear();
    gShownStatus.clear();
    display.showCurrentFile = &RecordFile;
    display.showStatusText = &RecordStatus;
  }
  // Cleans up by the step's own removal records. Something a test makes without a record, such as
  // a kept link or a blocking file, has to be deleted by that test.
  void TearDown() override {
    // What the step recorded is what it made; folders only when they are
    // this test's own (the desktop and Startup folders stay).
    const UninstallData& data = state.uninstall;
    // Files go first and folders in a second pass. An item with a leading '~' is a folder, the
    // rest of it being the path.
    for (int32_t i = 0; i < data.items.Count(); ++i) {
      const String& item = data.items[i];
      if (item.At(0) == '~') continue;
      const String pathW = WidePath(item);
      // Drops attributes such as hidden and system, which Desktop.ini carries; a read-only file
      // could not be deleted at all.
      SetFileAttributesW(Std(pathW).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(Std(pathW).c_str());
    }
    for (int32_t i = 0; i < data.items.Count(); ++i) {
      const String& item = data.items[i];
      if (item.At(0) != '~') continue;
      const std::wstring path = Std(WidePath(item.Substring(1)));
      // The step also records the desktop folder itself, as "~" and its path. That path lacks the
      // tag, so the folder is passed over here.
      if (path.find(Tag()) == std::wstring::npos) continue;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      tvtest::RemoveAll(path);
    }
    for (const std::wstring& extra : extraFolders) tvtest::RemoveAll(extra);
    // The registry value is restored here, also after a test that stopped at a failed assertion.
    redirect.reset();
    // The hook and the callbacks are global; left in place they would act in the next test, the
    // path variables with a pointer to a destroyed state.
    SetShellExecuteHook(nullptr);
    InstallPathVariables(nullptr);
    Engine().languageText = nullptr;
    Engine().settings = Settings();
    CoUninitialize();
  }

  // The entry asks for no place yet: the caller sets Desktop, StartMenu, Startup or Folder on the
  // returned reference. The name is stored as UTF-8, unlike the paths.
  ShortcutEntry& AddScriptEntry(const std::wstring& name) {
    ShortcutEntry& entry = Engine().settings.Shortcuts.Append();
    entry.Name = FromUtf16(W(name), kCodePageUtf8);
    entry.Target = "%InstallDir%\\app.exe";
    return entry;
  }
  std::string Log() const { return state.record.log.Text().c_str(); }
  std::string Failures() const { return state.record.failures.c_str(); }
  // Folder items are looked up with their '~', so a folder recorded as a file does not count.
  bool Recorded(const std::wstring& path, bool folderItem = false) const {
    String item = Eight(path);
    if (folderItem) item.Insert(0, "~");
    return state.uninstall.items.IndexOf(item, true) >= 0;
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
  // read the test goes on with empty facts.
  ShellLinkFacts Read(const std::wstring& path) const {
    ShellLinkFacts facts;
    EXPECT_TRUE(ReadShellLinkW(W(path), facts)) << std::string(Eight(path).c_str());
    return facts;
  }

  ScratchFolder folder{L"shortcuts"};
  ScratchFolder desktop{L"desktop"};
  std::unique_ptr<DesktopRedirect> redirect;
  InstallState state;
  ShortcutDisplay display;
  std::vector<std::wstring> extraFolders;
};

// ---- The link object --------------------------------------------------------

TEST_F(ShortcutsTest, LinksReadBackAsWritten) {
  struct Case {
    const wchar_t* name;
    const wchar_t* arguments;
    const wchar_t* workingFolder;
    const wchar_t* icon;
    uint32_t options;
    const wchar_t* expectedFolder;
    int expectedShow;
  };
  const Case cases[] = {
      {L"plain", L"", L"", L"", 0, L"", SW_SHOWNORMAL},
      {L"minimized", L"/a \"b c\"", L"C:\\windows\\\\ ", L"C:\\icons\\x.ico", linkoption::kMinimized, L"C:\\windows",
       SW_SHOWMINNOACTIVE},
      {L"maximized", L"-x", L" C: ", L"", linkoption::kMaximized, L"C:\\", SW_SHOWMAXIMIZED},
      {L"Grüße Ω", L"Ω", L"", L"", 0, L"", SW_SHOWNORMAL},
  };
  for (const Case& c : cases) {
    // Neither folder level exists yet, so the call has to make the missing parents itself.
    const std::wstring path = folder / (std::wstring(L"new\\deeper ") + c.name + L"\\link.lnk");
    LinkContents link;
    link.targetW = W(folder / L"app.exe");
    link.argumentsW = W(c.arguments);
    link.workingFolderW = W(c.workingFolder);
    link.iconW = W(c.icon);
    link.options = c.options;
    ASSERT_TRUE(CreateShellLinkW(W(path), link)) << GetLastError();
    const ShellLinkFacts facts = Read(path);
    // No app.exe is ever written: a link can be made to, and read back with, a target that does
    // not exist.
    EXPECT_EQ(Std(facts.targetW), folder / L"app.exe");
    EXPECT_EQ(Std(facts.argumentsW), c.arguments);
    EXPECT_EQ(Std(facts.workingFolderW), c.expectedFolder);
    // Without an icon of its own the link shows its target's.
    EXPECT_EQ(Std(facts.iconW), *c.icon ? std::wstring(c.icon) : folder / L"app.exe");
    EXPECT_EQ(facts.iconIndex, 0);
    EXPECT_EQ(StoredShowCommand(path), c.expectedShow);
    EXPECT_EQ(facts.descriptionW.Chars(), 0);
  }
}

TEST_F(ShortcutsTest, LinkThatCannotBeSavedFailsWithAnError) {
  // A plain file stands where the link's parent folder would have to be, so neither folder nor
  // link can be made.
  const std::wstring file = folder.Write(L"plain.txt", "x");
  LinkContents link;
  link.targetW = W(folder / L"app.exe");
  // Cleared first, so that a nonzero code afterwards comes from the call under test.
  SetLastError(0);
  EXPECT_FALSE(CreateShellLinkW(W(file + L"\\inside\\link.lnk"), link));
  EXPECT_NE(GetLastError(), 0u);
}

TEST_F(ShortcutsTest, RootFormWritesTheTargetOnly) {
  const std::wstring path = folder / L"root.lnk";
  // This form takes 8-bit paths, hence Eight where the other tests use W.
  ASSERT_TRUE(CreateShellLinkA(Eight(path), Eight(folder / L"app.exe")));
  const ShellLinkFacts facts = Read(path);
  EXPECT_EQ(Std(facts.targetW), folder / L"app.exe");
  EXPECT_EQ(facts.argumentsW.Chars(), 0);
  EXPECT_EQ(facts.workingFolderW.Chars(), 0);
}

// ---- The step -----------------------------------------------------------------

TEST_F(ShortcutsTest, EveryPlaceOfAnEntryGetsItsLinkLogLineAndRecords) {
  Settings& s = Engine().settings;
  s.SetScriptOption(ScriptOption::kLogShortcuts, true);
  ShortcutEntry& entry = AddScriptEntry(Tag() + L" All");
  // Three flags and the Folder below ask for four links from one entry.
  entry.Desktop = entry.StartMenu = entry.Startup = 1;
  entry.Folder = Eight(folder / L"Extra").c_str();
  // The leading '~' makes the arguments carry a target of their own: the links point to tool.exe
  // instead of the entry's app.exe, and only "/help" is left as arguments.
  entry.Arguments = "~\"%InstallDir%\\tool.exe\" /help";
  // A working folder that does not exist is not written to the link. The scratch folder is
  // expected instead, here both the install folder and the target's folder.
  entry.WorkingFolder = "C:\\does not exist";
  entry.ShowMode = kShowMaximized;
  CreateShortcuts(Engine().settings, state, display);

  const std::wstring name = Tag() + L" All.LNK";
  const std::wstring desktop = Std(DesktopFolderW(false)) + L"\\" + name;
  const std::wstring menuFolder = Std(ProgramsFolderW(false)) + L"\\" + Tag();
  const std::wstring menu = menuFolder + L"\\" + name;
  const std::wstring startup = Std(StartupFolderW(false)) + L"\\" + name;
  const std::wstring extra = folder / (L"Extra\\" + name);
  for (const std::wstring& path : {desktop, menu, startup, extra}) {
    ASSERT_TRUE(Exists(path)) << std::string(Eight(path).c_str());
    const ShellLinkFacts facts = Read(path);
    EXPECT_EQ(Std(facts.targetW), folder / L"tool.exe");
    EXPECT_EQ(Std(facts.argumentsW), L"/help");
    EXPECT_EQ(Std(facts.workingFolderW), folder.Path());
    EXPECT_EQ(StoredShowCommand(path), SW_SHOWMAXIMIZED);
    EXPECT_TRUE(Recorded(path));
  }
  // Folders are recorded beside the links, the start menu folder and the extra one as well as the
  // desktop itself.
  EXPECT_TRUE(Recorded(menuFolder, true));
  EXPECT_TRUE(Recorded(folder / L"Extra", true));
  EXPECT_TRUE(Recorded(Std(DesktopFolderW(false)), true));
  EXPECT_FALSE(Recorded(Std(StartupFolderW(false)), true));  // a Startup link's folder is the system's
  EXPECT_TRUE(Failures().empty()) << Failures();

  const std::string n = Eight(Tag()).c_str();
  // The entries' lines open with an empty line and follow the order desktop, start menu, startup,
  // own folder.
  const std::string expectedLog = "\r\nDesktop Shortcut(" + n + " All) >>> " + Eight(desktop).c_str() +
                                  "\r\nStart Menu Shortcut(" + n + " All) >>> " + Eight(menu).c_str() +
                                  "\r\nStartup Shortcut(" + n + " All) >>> " + Eight(startup).c_str() +
                                  "\r\nShortcut(" + n + " All) >>> " + Eight(extra).c_str() + "\r\n";
  EXPECT_EQ(Log(), expectedLog);
  // The progress window: written paths after, the others before their link.
  EXPECT_EQ(gShownFiles, (std::vector<std::wstring>{desktop, menu, startup, extra}));
}

TEST_F(ShortcutsTest, FileRecordWithBothFlagsGivesTwoLinksOfOneName) {
  // This entry comes from the install lists instead of the script's settings, and the same step
  // handles both.
  ShortcutEntry& entry = state.lists.shortcuts.Append();
  entry.Desktop = entry.StartMenu = 1;
  entry.Target = Eight(folder / L"app.exe");
  entry.Name = FromUtf16(W(Tag() + L" File"), kCodePageUtf8);
  // Without a leading '~' the text is only expanded and the entry's target stays.
  entry.Arguments = "%InstallDir%";
  Engine().settings.SetScriptOption(ScriptOption::kNoPathsInProgress, true);
  CreateShortcuts(Engine().settings, state, display);
  const std::wstring desktop = Std(DesktopFolderW(false)) + L"\\" + Tag() + L" File.LNK";
  const std::wstring menu = Std(ProgramsFolderW(false)) + L"\\" + Tag() + L"\\" + Tag() + L" File.LNK";
  EXPECT_EQ(Std(Read(desktop).argumentsW), folder.Path());
  EXPECT_TRUE(Exists(menu));
  const Array& items = state.uninstall.items;
  // Two links and the two folders that hold them, the desktop and the start menu folder.
  EXPECT_EQ(items.Count(), 4) << items.Join("|").c_str();
  EXPECT_TRUE(Log().empty());        // no log lines without bit 20
  EXPECT_TRUE(gShownFiles.empty());  // bit 49
}

TEST_F(ShortcutsTest, EmptyNameKeepAndAllUsers) {
  Settings& s = Engine().settings;
  // Mode 1 puts the links in the folders of all users. DesktopRedirect changes the current user's
  // value only, so these land in the prefix's common folders.
  s.ShortcutMode = 1;
  ShortcutEntry& named = AddScriptEntry(L"");
  // With an empty name the link is named from text 38 and the target's file name, extension
  // included: "Shortcut to ... tool.exe.LNK".
  named.Target = Eight(folder / (Tag() + L" tool.exe")).c_str();
  named.Desktop = named.Startup = 1;
  named.Keep = 1;
  CreateShortcuts(Engine().settings, state, display);
  const std::wstring name = L"Shortcut to " + Tag() + L" tool.exe.LNK";
  const std::wstring desktop = Std(DesktopFolderW(true)) + L"\\" + name;
  const std::wstring startup = Std(StartupFolderW(true)) + L"\\" + name;
  EXPECT_TRUE(Exists(desktop)) << std::string(Eight(desktop).c_str());
  EXPECT_TRUE(Exists(startup));
  EXPECT_FALSE(Exists(Std(DesktopFolderW(false)) + L"\\" + name));
  EXPECT_EQ(state.uninstall.items.Count(), 0);  // kept at uninstallation
  // Kept links have no removal record, so TearDown would not find them.
  DeleteFileW(desktop.c_str());
  DeleteFileW(startup.c_str());
}

TEST_F(ShortcutsTest, FailuresAreReportedUnlessQuiet) {
  // A file used as if it were a folder: whatever is to be written below it must fail.
  const std::wstring blocker = folder.Write(L"blocker", "x");
  ShortcutEntry& entry = AddScriptEntry(Tag() + L" Bad");
  entry.Folder = Eight(blocker + L"\\sub").c_str();
  // The uninstaller's shortcut in a data folder that cannot hold one stays quiet.
  Settings& s = Engine().settings;
  s.SetScriptOption(ScriptOption::kUninstallSupport, true);
  s.SetScriptOption(ScriptOption::kUninstallerShortcutInDataFolder, true);
  s.UninstallerFileName = "Uninstall.exe";
  // Replaces the folder set in SetUp, so the uninstaller's own shortcut fails as well.
  state.uninstallDataFolder = Eight(blocker).c_str();
  CreateShortcuts(Engine().settings, state, display);
  const std::string path = Eight(blocker + L"\\sub\\" + Tag() + L" Bad.LNK").c_str();
  const std::string failures = Failures();
  // rfind from position 0 finds the text only at the very start, so this asks whether the summary
  // begins with it.
  ASSERT_EQ(failures.rfind("Unable to write " + path + "\r\n", 0), 0u) << failures;
  EXPECT_EQ(failures.substr(failures.size() - 4), "\r\n\r\n");
  // The search starts past the first report, so a second one, for the uninstaller's shortcut,
  // would be found here.
  EXPECT_EQ(failures.find("Unable to write", 1), std::string::npos) << failures;
  // A link that was not written leaves no record, and neither does its folder.
  EXPECT_EQ(state.uninstall.items.Count(), 0);
}

TEST_F(ShortcutsTest, DesktopFolderGetsItsIconAndIsRecordedOnce) {
  Settings& s = Engine().settings;
  s.SetScriptOption(ScriptOption::kLogShortcuts, true);
  s.DesktopFolderName = Eight(Tag() + L" Desk").c_str();
  // The icon is raw file content with an explicit length, not a path; the step must write these 8
  // bytes unchanged.
  s.DesktopFolderIcon = String("ICONDATA", 8);
  // Two links share the folder, so the folder's set-up is reached twice and a double record would
  // show.
  for (const wchar_t* suffix : {L" One", L" Two"}) AddScriptEntry(Tag() + suffix).Desktop = 1;
  CreateShortcuts(Engine().settings, state, display);

  const std::wstring deskFolder = Std(DesktopFolderW(false)) + L"\\" + Tag() + L" Desk";
  const std::wstring ini = deskFolder + L"\\Desktop.ini";
  const std::wstring icon = folder / L"Un\\Desktop Icon.ico";
  EXPECT_TRUE(Exists(deskFolder + L"\\" + Tag() + L" One.LNK"));
  EXPECT_TRUE(Exists(deskFolder + L"\\" + Tag() + L" Two.LNK"));
  wchar_t value[MAX_PATH] = {};
  GetPrivateProfileStringW(L".ShellClassInfo", L"IconFile", L"", value, MAX_PATH, ini.c_str());
  EXPECT_EQ(std::wstring(value), icon);
  GetPrivateProfileStringW(L".ShellClassInfo", L"IconIndex", L"", value, MAX_PATH, ini.c_str());
  EXPECT_EQ(std::wstring(value), L"0");
  // Explorer looks at a folder's Desktop.ini only if the folder is marked system or read-only;
  // without the mark the icon would not appear.
  EXPECT_TRUE(GetFileAttributesW(deskFolder.c_str()) & FILE_ATTRIBUTE_SYSTEM);
  const DWORD iniAttributes = GetFileAttributesW(ini.c_str());
  EXPECT_EQ(iniAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  FileHandle h(CreateFileW(icon.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // Larger than the 8 bytes expected, so extra bytes at the end of the file would show in the
  // comparison.
  char bytes[16] = {};
  DWORD got = 0;
  ReadFile(h.Get(), bytes, sizeof bytes, &got, nullptr);
  h.Reset();
  EXPECT_EQ(std::string(bytes, got), "ICONDATA");

  EXPECT_TRUE(Recorded(ini));
  EXPECT_TRUE(Recorded(deskFolder, true));
  EXPECT_TRUE(Recorded(icon));
  const Array& items = state.uninstall.items;
  int iniCount = 0;
  for (int32_t i = 0; i < items.Count(); ++i) iniCount += items[i].EndsWith("\\Desktop.ini", true) ? 1 : 0;
  EXPECT_EQ(iniCount, 1);
  EXPECT_NE(Log().find("Desktop Folder Shortcut(" + std::string(Eight(Tag()).c_str()) + " Two) >>> "),
            std::string::npos);
}

TEST_F(ShortcutsTest, DesktopFolderThatCannotBeMadeIsReportedAndTheLinkStillTried) {
  Settings& s = Engine().settings;
  s.ProductName = Eight(Tag() + L" Product").c_str();
  // DesktopFolderName stays empty; this option alone asks for the folder.
  s.ProductOptions = ProductOption::kDesktopFolder;  // an empty name becomes the product's
  AddScriptEntry(Tag() + L" In").Desktop = 1;
  const std::wstring deskFolder = Std(DesktopFolderW(false)) + L"\\" + Tag() + L" Product";
  // A file where the folder should be.
  FileHandle h(CreateFileW(deskFolder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  // Closed before the step runs, because the handle shares nothing and the step should meet an
  // ordinary file, not a locked one.
  h.Reset();
  CreateShortcuts(Engine().settings, state, display);
  // The blocking file is the test's own and has no record, so it is removed here.
  DeleteFileW(deskFolder.c_str());
  const std::string failures = Failures();
  // Two reports are expected: first the folder with the system's reason after the colon, then the
  // link that was tried inside it all the same.
  EXPECT_EQ(failures.rfind("Failed to create directory " + std::string(Eight(deskFolder).c_str()) + ": ", 0), 0u)
      << failures;
  EXPECT_NE(failures.find("Unable to write " + std::string(Eight(deskFolder).c_str()) + "\\"), std::string::npos)
      << failures;
}

TEST_F(ShortcutsTest, UninstallerAndLogShortcuts) {
  Settings& s = Engine().settings;
  s.SetScriptOption(ScriptOption::kUninstallSupport, true);
  s.SetScriptOption(ScriptOption::kUninstallerStartMenuShortcut, true);
  s.SetScriptOption(ScriptOption::kUninstallerShortcutInDataFolder, true);
  s.SetScriptOption(ScriptOption::kInstallLogShortcut, true);
  s.UninstallerFileName = "Uninstall.exe";
  s.UninstallKeyName = "Demo Key";
  s.UninstallerIcon = String("ICO", 3);
  // Puts the tag into the names so that they belong to this run; other numbers fall back to Texts.
  // The lambda captures nothing and can therefore serve as a plain function.
  Engine().languageText = [](int n) {
    if (n == 33) return Utf16FromWide(L"Uninstall " + Tag());
    if (n == 86) return Utf16FromWide(Tag() + L" log");
    return Utf16FromWide(Texts(n));
  };
  CreateShortcuts(Engine().settings, state, display);
  const std::wstring uninstaller = folder / L"Un\\Uninstall.exe";
  const std::wstring icon = folder / L"Un\\uninstall.ico";
  EXPECT_TRUE(Exists(icon));
  EXPECT_TRUE(Recorded(icon));
  const std::wstring menuFolder = Std(ProgramsFolderW(false)) + L"\\" + Tag();
  // The start menu and the data folder each get a link of the same content.
  for (const std::wstring& path :
       {menuFolder + L"\\Uninstall " + Tag() + L".LNK", folder / (L"Un\\Uninstall " + Tag() + L".LNK")}) {
    const ShellLinkFacts facts = Read(path);
    EXPECT_EQ(Std(facts.targetW), uninstaller);
    // The key name is quoted because it may hold blanks, as "Demo Key" does; unquoted it would be
    // split into two arguments.
    EXPECT_EQ(Std(facts.argumentsW), L"/u:\"Demo Key\"");
    EXPECT_EQ(Std(facts.iconW), icon);
    EXPECT_TRUE(Recorded(path));
  }
  // The log's shortcut points to Install.LOG in the uninstall data folder.
  EXPECT_EQ(Std(Read(menuFolder + L"\\" + Tag() + L" log.LNK").targetW), folder / L"Un\\Install.LOG");
}

TEST_F(ShortcutsTest, UninstallerOnTheDesktopIsNamedByTheProductWithoutAKeyName) {
  Settings& s = Engine().settings;
  s.SetScriptOption(ScriptOption::kUninstallSupport, true);
  s.SetScriptOption(ScriptOption::kUninstallerDesktopShortcut, true);
  s.UninstallerFileName = "Uninstall.exe";
  Engine().languageText = [](int n) { return Utf16FromWide(n == 33 ? L"Uninstall " + Tag() : Texts(n)); };
  CreateShortcuts(Engine().settings, state, display);
  const std::wstring path = desktop.Path() + L"\\Uninstall " + Tag() + L".LNK";
  const ShellLinkFacts facts = Read(path);
  // UninstallKeyName is left empty, so the product name "Demo" takes its place.
  EXPECT_EQ(Std(facts.argumentsW), L"/u:\"Demo\"");
  // No uninstaller icon in the script: the uninstaller's own.
  EXPECT_EQ(Std(facts.iconW), folder / L"Un\\Uninstall.exe");
  EXPECT_FALSE(Exists(folder / L"Un\\uninstall.ico"));
  EXPECT_TRUE(Recorded(path));
}

TEST_F(ShortcutsTest, RemovableInstallationWithoutShortcutsStillGetsItsRootShortcut) {
  Settings& s = Engine().settings;
  s.SetScriptOption(ScriptOption::kLogShortcuts, true);
  // The option acts together with removableInstallation, set below: the entry is then skipped,
  // while the root shortcut is still made.
  s.ProductOptions = ProductOption::kNoShortcutsWhenRemovable;
  s.RootShortcutTarget = "%InstallDir%\\app.exe";
  s.RootShortcutName = Eight(Tag() + L" <product>").c_str();
  AddScriptEntry(Tag() + L" Skipped").Desktop = 1;
  state.removableInstallation = true;
  CreateShortcuts(Engine().settings, state, display);
  EXPECT_FALSE(Exists(Std(DesktopFolderW(false)) + L"\\" + Tag() + L" Skipped.LNK"));
  // <product> is replaced in the root shortcut's name, so "<product>" ends as "Demo".
  const std::wstring root = L"C:\\" + Tag() + L" Demo.lnk";
  ASSERT_TRUE(Exists(root));
  EXPECT_EQ(Std(Read(root).targetW), folder / L"app.exe");
  EXPECT_TRUE(Recorded(root));
  // Unlike the entries' lines, the root shortcut's line has no empty line before it.
  EXPECT_EQ(Log(), "Root Shortcut(" + std::string(Eight(Tag()).c_str()) + " Demo) >>> " + Eight(root).c_str() + "\r\n");
  EXPECT_EQ(gShownFiles, std::vector<std::wstring>{root});
}

// ---- The pin --------------------------------------------------------------------

struct PinCall {
  // Copies of what the hook saw, since the link file itself is gone once the step returns.
  std::wstring verb, file, target, arguments;
  bool linkExisted = false;
};
std::vector<PinCall> gPinCalls;
// Follows ShellExecute's rule that a result above 32 means success and 32 or less an error.
int gPinAnswer = 42;
int PinHook(const WChar* verb, const WChar* file, const WChar*, const WChar*, int) {
  PinCall call;
  call.verb = reinterpret_cast<const wchar_t*>(verb);
  call.file = reinterpret_cast<const wchar_t*>(file);
  ShellLinkFacts facts;
  // The link is read during the call because the step deletes it afterwards.
  call.linkExisted = ReadShellLinkW(String::Wide(file), facts);
  call.target = Std(facts.targetW);
  call.arguments = Std(facts.argumentsW);
  gPinCalls.push_back(call);
  // The step logs the system's text for the last error, so a refusal has to leave one behind.
  if (gPinAnswer <= 32) SetLastError(ERROR_FILE_NOT_FOUND);
  return gPinAnswer;
}
int CrashingHook(const WChar*, const WChar*, const WChar*, const WChar*, int) {
  // volatile keeps the compiler from dropping the write through null, which raises the access
  // violation the test needs; the return is never reached.
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 42;
}

class PinTest : public ShortcutsTest {
 protected:
  void SetUp() override {
    // Comes first because it resets the settings, which would wipe out the pin set below.
    ShortcutsTest::SetUp();
    gPinCalls.clear();
    gPinAnswer = 42;
    Settings& s = Engine().settings;
    // The quotes keep the blank in the program's name; what follows them becomes the arguments
    // without the leading blanks, "-start now".
    s.TaskbarPinTarget = W(L"\"%InstallDir%\\my app.exe\"   -start now");
    s.TaskbarPinText = W(Tag() + L" <product>");
  }
};

TEST_F(PinTest, PinnedLinkIsRecordedAndTheTemporaryOneRemoved) {
  SetShellExecuteHook(&PinHook);
  CreateShortcuts(Engine().settings, state, display);
  ASSERT_EQ(gPinCalls.size(), 1u);
  const PinCall& call = gPinCalls[0];
  EXPECT_EQ(call.verb, L"taskbarpin");
  EXPECT_TRUE(call.linkExisted);
  EXPECT_EQ(call.target, folder / L"my app.exe");
  EXPECT_EQ(call.arguments, L"-start now");
  // The temporary link bears the pin text, with <product> replaced, as its file name.
  EXPECT_EQ(call.file.substr(call.file.rfind(L'\\') + 1), Tag() + L" Demo.LNK");
  EXPECT_FALSE(Exists(call.file));
  EXPECT_EQ(Log(), "Pin to taskbar(" + std::string(Eight(folder / L"my app.exe").c_str()) + "): OK\r\n");
  // The place where the shell keeps its own link for a pinned program. The hook creates nothing
  // there, so the record is made from the path alone.
  const std::wstring pinned = Std(UserAppDataFolderW()) +
                              L"\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\" + Tag() +
                              L" Demo.lnk";
  EXPECT_TRUE(Recorded(pinned));
  EXPECT_EQ(gShownStatus, std::vector<std::wstring>{L"Pin to taskbar"});
}

TEST_F(PinTest, RefusedPinLogsFailAndTheReasonAndRecordsNothing) {
  Engine().settings.TaskbarPinText = String();  // the product name
  SetShellExecuteHook(&PinHook);
  // 2 is not above 32, so the hook reports a refusal.
  gPinAnswer = 2;
  CreateShortcuts(Engine().settings, state, display);
  ASSERT_EQ(gPinCalls.size(), 1u);
  EXPECT_EQ(gPinCalls[0].file.substr(gPinCalls[0].file.rfind(L'\\') + 1), L"Demo.LNK");
  const std::string log = Log();
  const std::string first = "Pin to taskbar(" + std::string(Eight(folder / L"my app.exe").c_str()) + "): FAIL\r\n";
  ASSERT_EQ(log.rfind(first, 0), 0u) << log;
  // More than the first line and a closing line break, so some text of the error must stand
  // between them.
  EXPECT_GT(log.size(), first.size() + 2);  // the system's text of the error
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  EXPECT_EQ(state.uninstall.items.Count(), 0);
  // A refused pin goes to the log only and is not counted among the installation's failures.
  EXPECT_TRUE(Failures().empty());
}

TEST_F(PinTest, CrashInsideThePinIsReportedAndTheRunGoesOn) {
  SetShellExecuteHook(&CrashingHook);
  CreateShortcuts(Engine().settings, state, display);
  // The step catches the access violation and reports it; that CreateShortcuts returns at all is
  // part of what is tested.
  EXPECT_EQ(Failures(), "Crash while pinning to taskbar.\r\n");
  // The crash ended the step before it removed its temporary link.
  DeleteFileW((Std(TempDirectoryW()) + L"\\" + Tag() + L" Demo.LNK").c_str());
}

TEST_F(PinTest, NoPinOnARemovableInstallation) {
  SetShellExecuteHook(&PinHook);
  // The flag alone suppresses the pin; no product option is set for it here.
  state.removableInstallation = true;
  CreateShortcuts(Engine().settings, state, display);
  EXPECT_TRUE(gPinCalls.empty());
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace tv
