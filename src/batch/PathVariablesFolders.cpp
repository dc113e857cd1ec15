/*
 * Works out the value behind each path variable from system facts and the installation's state.
 * ValueW answers the rows about the installation and the installer itself and hands the rest to
 * FolderW, which walks a chain of sources until one gives a non-empty text; some chains end in
 * another row, so FolderW calls itself. Value serves the 8-bit expansion: it reads the state's own
 * 8-bit texts and converts ValueW's result for the other rows. No result is stored, so a later
 * request reads its sources again. The free functions at the top are pure text rules that touch
 * neither facts nor state.
 */
#include "batch/PathVariablesFolders.h"

#include "lib/file/PathEncoding.h"
#include "lib/text/WideText.h"

#include <utility>

namespace tv {
namespace {

// The first non-empty text of a chain; each later source is asked only when
// every earlier one came back empty.
String FirstNonEmpty(String first) { return first; }
// The first argument is a finished text, so its source was already read at the call; the later
// ones are callables, run one at a time as the recursion reaches them. The single-text overload
// above ends the recursion and returns the last link even when it is empty.
template <class Next, class... Rest>
String FirstNonEmpty(String first, Next&& next, Rest&&... rest) {
  if (!first.IsEmpty()) return first;
  return FirstNonEmpty(next(), std::forward<Rest>(rest)...);
}

// The folder above: everything before the last backslash, keeping it after a
// drive ("C:\"); empty when there is no backslash.
String ParentFolderW(const String& folderW) {
  int32_t slash = folderW.FindCharBackwardW(WChar('\\'));
  if (slash < 0) return String();
  // In "C:\Setup" the last backslash is at 2. Cutting there would leave "C:", which Windows takes
  // as the current folder of that drive, so three characters are kept. A second climb from "C:\"
  // gives "C:\" again.
  if (slash == 2 && folderW.AtW(1) == WChar(':')) return folderW.SubstringW(0, 3);
  return folderW.SubstringW(0, slash);
}

bool IsDriveStart(WChar letter, WChar colon) { return IsAsciiLetter(letter) && colon == WChar(':'); }

}  // namespace

// ---- Particular rules -------------------------------------------------------

void TrimFolderBackslash(String& folderW) {
  // The length test comes first, so LastCharW is not asked of an empty text. "C:\" has exactly
  // three characters and passes unchanged; "C:\Temp\" becomes "C:\Temp".
  if (folderW.Chars() > 3 && folderW.LastCharW() == WChar('\\')) folderW.DeleteLastW(1);
}

String JoinFolderW(const String& directoryW, const String& nameW) {
  if (directoryW.IsEmpty()) return nameW;
  String out = directoryW;
  if (nameW.IsEmpty()) return out;
  WChar last = out.LastCharW();
  if (last != WChar('\\') && last != WChar(':')) out.AppendW(WChar('\\'));
  out.AppendW(nameW.w_str(), nameW.Chars());
  return out;
}

String JoinFolderW(const String& directoryW, const char* name) { return JoinFolderW(directoryW, Utf16FromAscii(name)); }

String DeviceFolderOf(const String& devicePathW, const String& systemRootW) {
  String first = devicePathW;
  // Cut before trimming, because the caller has trimmed only the end of the whole list.
  // "%SystemRoot%\inf\;D:\drv" becomes "%SystemRoot%\inf\", then "%SystemRoot%\inf", and with
  // "C:\Windows" as the root "C:\Windows\inf".
  first.TruncateAtW(WChar(';'));
  TrimFolderBackslash(first);
  if (!systemRootW.IsEmpty()) {
    first.ReplaceFirstW(TV_W("%SystemRoot%"), systemRootW.w_str(), kFindIgnoreCase);
  }
  return first;
}

String WebRootParentOf(const String& webRootW) {
  String root = webRootW;
  // Trimmed first so that a trailing backslash is not taken for the separator before the last
  // element. "c:\Inetpub\wwwroot\" loses it, is cut after the backslash at 10 and ends as
  // "c:\Inetpub". From "c:\wwwroot" the cut leaves "c:\", which the second trim keeps as a drive
  // root.
  TrimFolderBackslash(root);
  int32_t slash = root.FindCharBackwardW(WChar('\\'));
  if (slash < 0) return String();
  root.SetChars(slash + 1);  // the last element cut off, its backslash kept
  TrimFolderBackslash(root);
  return root;
}

String BootDriveOf(const String& bootDirW) {
  WChar letter = bootDirW.AtW(0);
  if (bootDirW.Chars() >= 2 && IsDriveStart(letter, bootDirW.AtW(1))) {
    String out;
    out.AppendW(WChar(AsciiUpper(letter)));
    out.AppendW(WChar(':'));
    return out;
  }
  // Reached for a missing registry value as well as for a text that does not begin with a letter
  // and a colon, so this row always has a drive.
  return String::Wide(TV_W("C:"));
}

WChar DriveLetterOf(const String& pathW) {
  if (pathW.Chars() >= 2 && IsDriveStart(pathW.AtW(0), pathW.AtW(1))) return WChar(AsciiUpper(pathW.AtW(0)));
  return 0;
}

char DriveLetterOf8(const String& path) {
  // The marker moves the drive one place along: "|d:\Apps" is read from index 1 and gives 'D'. The
  // result is plain ASCII and carries no marker.
  int32_t start = IsMarkedPath(path.c_str()) ? 1 : 0;
  char letter = path.At(start);
  if (IsAsciiLetter(static_cast<unsigned char>(letter)) && path.At(start + 1) == ':') {
    return char(AsciiUpper(static_cast<unsigned char>(letter)));
  }
  return 0;
}

String FilePathFolderW(const String& pathW) {
  int32_t slash = pathW.FindCharBackwardW(WChar('\\'));
  if (slash < 0) return String();
  if (slash == 2 && pathW.AtW(1) == WChar(':')) return pathW.SubstringW(0, 3);
  return pathW.SubstringW(0, slash);
}

String FilePathNameW(const String& pathW) {
  int32_t slash = pathW.FindCharBackwardW(WChar('\\'));
  // A bare file name comes back whole here, while FilePathFolderW gives the empty text for it.
  return slash < 0 ? pathW : pathW.SubstringW(slash + 1);
}

// Skips n dots, then takes the text up to the next dot or the end. For "4.12.3" and n = 1, start
// becomes 2 and the next dot is at 4, so two characters, "12", are returned. "7" gives "7" for n =
// 0 and the empty text for n = 1.
String VersionPart(const String& version, int n) {
  int32_t start = 0;
  for (int i = 0; i < n; ++i) {
    int32_t dot = version.FindChar('.', start);
    if (dot < 0) return String();
    start = dot + 1;
  }
  int32_t end = version.FindChar('.', start);
  return version.Substring(start, end < 0 ? kToEnd : end - start);
}

// The same walk as VersionPart over UTF-16 characters. The two have to split alike, or the 8-bit
// and UTF-16 expansions of one script text would differ.
String VersionPartW(const String& versionW, int n) {
  int32_t start = 0;
  for (int i = 0; i < n; ++i) {
    int32_t dot = versionW.FindCharW(WChar('.'), start);
    if (dot < 0) return String();
    start = dot + 1;
  }
  int32_t end = versionW.FindCharW(WChar('.'), start);
  return versionW.SubstringW(start, end < 0 ? kToEnd : end - start);
}

// ---- Common lookups -----------------------------------------------------

String PathResolver::SpecialFolder(int csidl) {
  // Trimmed at the source, so that the chains can join names and climb folders without meeting a
  // trailing backslash. An empty text stays empty, which sends the chain on to its next link.
  String folder = facts_.SpecialFolderW(csidl);
  TrimFolderBackslash(folder);
  return folder;
}

String PathResolver::ShellFolder(RegistryHive hive, const char* name) {
  String value = facts_.RegistryTextW(hive, kShellFoldersKey, name);
  TrimFolderBackslash(value);
  return value;
}

String PathResolver::CurrentVersionValue(const char* name) {
  // DevicePath also comes through here, and it is a list: the trim then reaches only the end of
  // its last element.
  String value = facts_.RegistryTextW(RegistryHive::kLocalMachine, kCurrentVersionKey, name);
  TrimFolderBackslash(value);
  return value;
}

String PathResolver::WindowsFolderJoin(const char* name) { return JoinFolderW(FolderW(PathVariable::kWinDir), name); }

String PathResolver::DevicePath() {
  String list = CurrentVersionValue("DevicePath");
  if (list.IsEmpty()) return String();
  String systemRoot;
  // A failed expansion leaves its output unspecified, so it is cleared; DeviceFolderOf then leaves
  // the variable in the path as written.
  if (!facts_.ExpandEnvironmentW(String::Wide(TV_W("%SystemRoot%")), systemRoot)) systemRoot.Clear();
  return DeviceFolderOf(list, systemRoot);
}

String PathResolver::WebServerParent() {
  String root = facts_.RegistryTextW(RegistryHive::kLocalMachine, kWebServerKey, kWebRootValue);
  String expanded;
  // Expanded into a separate text, since a failed call may leave anything in its output; the
  // registry text is then used unexpanded. The default comes after this step, so a value that
  // expands to nothing also gets it and yields "c:\Inetpub".
  if (!root.IsEmpty() && facts_.ExpandEnvironmentW(root, expanded)) root = expanded;
  if (root.IsEmpty()) root = String::Wide(TV_W("c:\\Inetpub\\wwwroot"));
  return WebRootParentOf(root);
}

String PathResolver::CommonStartupParent(int levels) {
  String folder = ShellFolder(RegistryHive::kLocalMachine, "Common Startup");
  // From "...\Start Menu\Programs\Startup" one level gives the Programs folder and two give the
  // Start Menu folder. A missing registry value stays empty, so the calling chain moves on to the
  // user's own folder.
  for (int i = 0; i < levels && !folder.IsEmpty(); ++i) folder = ParentFolderW(folder);
  return folder;
}

String PathResolver::CommonFilesW(bool prefer32Bit) {
  String folder;
  // Without the preference folder stays empty, and the chain passes straight to the ordinary
  // Common Files folder. With it, a system that reports no 32-bit folder takes the same path.
  if (prefer32Bit) folder = SpecialFolder(kCsidlProgramFilesCommonX86);
  return FirstNonEmpty(
      folder, [&] { return SpecialFolder(kCsidlProgramFilesCommon); },
      [&] { return CurrentVersionValue("CommonFilesDir"); },
      [&] { return JoinFolderW(FolderW(PathVariable::kProgramsDir), "Common Files"); });
}

String PathResolver::StartMenuChosenW() {
  // Any mode other than kShortcutsForAllUsers takes the user's own Programs folder. An empty start
  // menu name adds nothing, so the result is then the Programs folder itself.
  PathVariable programs = state_.shortcutMode == kShortcutsForAllUsers ? PathVariable::kSMProgramsAllDir
                                                                       : PathVariable::kSMProgramsDir;
  return JoinFolderW(FolderW(programs), state_.startMenuNameW);
}

// ---- The resolver table ---------------------------------------------------

String PathResolver::FolderW(PathVariable row) {
  using P = PathVariable;
  constexpr RegistryHive kUser = RegistryHive::kCurrentUser;
  constexpr RegistryHive kAll = RegistryHive::kLocalMachine;
  // This helper reads its folder at once, because it supplies the first link, which is needed in
  // any case. The ones below return callables, so their source is not touched until the chain gets
  // that far.
  auto special = [&](int csidl) { return SpecialFolder(csidl); };
  // The inner lambdas copy the helper's arguments: they run after the helper has returned, when
  // references to its parameters would dangle.
  auto shell = [&](RegistryHive hive, const char* name) { return [=, this] { return ShellFolder(hive, name); }; };
  auto folder = [&](P other) { return [=, this] { return FolderW(other); }; };
  auto windows = [&](const char* name) { return [=, this] { return WindowsFolderJoin(name); }; };
  auto text = [](const WChar* literal) { return [=] { return String::Wide(literal); }; };

  // Fallbacks to other rows must not form a loop, since nothing else stops the recursion. They run
  // one way, for example kStartupAllDir to kStartupDir, kSMProgramsDir, kStartMenuDir and finally
  // kWinDir.
  switch (row) {
    case P::kAppDataAllDir:
      return FirstNonEmpty(special(kCsidlCommonAppData), shell(kAll, "Common AppData"),
                           [&] { return CommonFilesW(false); });
    case P::kAppDataDir:
      return FirstNonEmpty(special(kCsidlAppData), shell(kUser, "AppData"), [&] { return CommonFilesW(false); });
    case P::kCommonDir:
      return CommonFilesW(false);
    case P::kDesktopAllDir:
      return FirstNonEmpty(special(kCsidlCommonDesktopDirectory), shell(kAll, "Common Desktop"),
                           folder(P::kDesktopDir));
    case P::kDesktopDir:
      return FirstNonEmpty(special(kCsidlDesktopDirectory), shell(kUser, "Desktop"), windows("Desktop"));
    case P::kDeviceDir:
      return FirstNonEmpty(DevicePath(), windows("INF"));
    case P::kDocumentAllDir:
      return FirstNonEmpty(special(kCsidlCommonDocuments), shell(kAll, "Common Documents"), folder(P::kDocumentDir));
    case P::kDocumentDir:
      return FirstNonEmpty(special(kCsidlPersonal), shell(kUser, "Personal"), text(TV_W("c:\\My Documents")));
    case P::kFavoritesAllDir:
      return FirstNonEmpty(special(kCsidlCommonFavorites), shell(kAll, "Common Favorites"), folder(P::kFavoritesDir));
    case P::kFavoritesDir:
      return FirstNonEmpty(special(kCsidlFavorites), shell(kUser, "Favorites"), windows("Favorites"));
    case P::kFontDir:
      return FirstNonEmpty(special(kCsidlFonts), shell(kUser, "Fonts"), windows("Fonts"));
    case P::kInetpub:
      return WebServerParent();
    case P::kMediaDir:
      return FirstNonEmpty(CurrentVersionValue("MediaPath"), windows("Media"));
    case P::kProgramsDir:
      return FirstNonEmpty(
          special(kCsidlProgramFiles), [&] { return CurrentVersionValue("ProgramFilesDir"); },
          text(TV_W("c:\\Program Files")));
    case P::kSMProgramsAllDir:
      return FirstNonEmpty(
          special(kCsidlCommonPrograms), shell(kAll, "Common Programs"), [&] { return CommonStartupParent(1); },
          folder(P::kSMProgramsDir));
    case P::kSMProgramsDir:
      return FirstNonEmpty(special(kCsidlPrograms), shell(kUser, "Programs"),
                           [&] { return JoinFolderW(FolderW(P::kStartMenuDir), "Programs"); });
    case P::kStartMenuAllDir:
      return FirstNonEmpty(
          special(kCsidlCommonStartMenu), shell(kAll, "Common Start Menu"), [&] { return CommonStartupParent(2); },
          folder(P::kStartMenuDir));
    case P::kStartMenuDir:
      return FirstNonEmpty(special(kCsidlStartMenu), shell(kUser, "Start Menu"), windows("Start Menu"));
    case P::kStartupAllDir:
      return FirstNonEmpty(special(kCsidlCommonStartup), shell(kAll, "Common Startup"), folder(P::kStartupDir));
    case P::kStartupDir:
      return FirstNonEmpty(special(kCsidlStartup), shell(kUser, "Startup"),
                           [&] { return JoinFolderW(FolderW(P::kSMProgramsDir), "StartUp"); });
    case P::kSystemDir: {
      String system = facts_.SystemFolderW();
      TrimFolderBackslash(system);
      if (!system.IsEmpty()) return system;
      return WindowsFolderJoin(facts_.IsNtFamily() ? "System32" : "System");
    }
    case P::kTemp: {
      String temp = facts_.TempPathW();
      TrimFolderBackslash(temp);
      return temp.IsEmpty() ? String::Wide(TV_W("c:\\temp")) : temp;
    }
    // The fallbacks built with WindowsFolderJoin end at this row, so it cannot use one of them
    // itself.
    case P::kWinDir: {
      String windowsFolder = facts_.WindowsFolderW();
      TrimFolderBackslash(windowsFolder);
      return windowsFolder;
    }
    default:
      return String();
  }
}

// ---- Values of the rows --------------------------------------------------

String PathResolver::ValueW(PathVariable row) {
  using P = PathVariable;
  switch (row) {
    case P::kBits:
      return String::Wide(facts_.IsNative64() ? TV_W("64") : TV_W("32"));
    case P::kBootDrive:
      return BootDriveOf(facts_.RegistryTextW(RegistryHive::kLocalMachine, kSetupKey, kBootDirValue));
    case P::kInstallDir:
      return state_.installFolderW;
    case P::kInstallDrive: {
      WChar letter = DriveLetterOf(state_.installFolderW);
      // A network folder such as "\\server\share" has no drive letter; the row is then empty
      // rather than a lone colon.
      if (!letter) return String();
      String out;
      out.AppendW(letter).AppendW(WChar(':'));
      return out;
    }
    case P::kInstallerDir:
      return FilePathFolderW(facts_.InstallerPathW());
    // Gives the letter alone, without the colon that kInstallDrive adds: "d:\setup.exe" yields
    // "D".
    case P::kInstallerDrive: {
      WChar letter = DriveLetterOf(facts_.InstallerPathW());
      String out;
      if (letter) out.AppendW(letter);
      return out;
    }
    case P::kInstallerFilename:
      return FilePathNameW(facts_.InstallerPathW());
    case P::kInstallerFilepath:
      return facts_.InstallerPathW();
    case P::kOldVersion:
      return state_.previousVersionW;
    case P::kOldVersionMajor:
      return VersionPartW(state_.previousVersionW, 0);
    case P::kOldVersionMinor:
      return VersionPartW(state_.previousVersionW, 1);
    case P::kProductName:
      return state_.productNameW;
    case P::kSharedDir:
      return state_.sharedFolderW;
    case P::kStartMenuChosen:
      return StartMenuChosenW();
    case P::kUninstallDir:
      return state_.uninstallFolderW;
    case P::kVersion:
      return state_.productVersionW;
    default:
      return FolderW(row);
  }
}

String PathResolver::Value(PathVariable row) {
  using P = PathVariable;
  // The installation's rows are read from the 8-bit members, not converted from ValueW. A member
  // filled in one form only would be empty in the other expansion; CompleteTextForms fills the
  // gap.
  switch (row) {
    case P::kInstallDir:
      return state_.installFolder;
    case P::kInstallDrive: {
      char letter = DriveLetterOf8(state_.installFolder);
      if (!letter) return String();
      String out;
      out.Append(letter).Append(':');
      return out;
    }
    case P::kOldVersion:
      return state_.previousVersion;
    case P::kOldVersionMajor:
      return VersionPart(state_.previousVersion, 0);
    case P::kOldVersionMinor:
      return VersionPart(state_.previousVersion, 1);
    case P::kProductName:
      return state_.productName;
    case P::kSharedDir:
      return state_.sharedFolder;
    case P::kUninstallDir:
      return state_.uninstallFolder;
    case P::kVersion:
      return state_.productVersion;
    // The folders that the system's ANSI calls report: the ANSI text where
    // it holds the folder faithfully, else the marked UTF-8 form (never the
    // "?" of a lossy conversion).
    case P::kSystemDir:
    case P::kTemp:
    case P::kWinDir:
    case P::kInstallerDir:
    case P::kInstallerDrive:
    case P::kInstallerFilename:
    case P::kInstallerFilepath:
      return EightBitPathOf(ValueW(row), facts_.AnsiCodePage());
    default:
      // Taken by the folder chains and by kBits, kBootDrive and kStartMenuChosen, whose texts are
      // converted without naming the system's ANSI code page.
      return EightBitPathOf(ValueW(row));
  }
}

}  // namespace tv
