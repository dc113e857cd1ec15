// The values of the path variables: the folder resolvers with their chains of
// sources and fallbacks, and the rows that come from the installation state.
//
// Each folder resolver returns the first non-empty result of its chain: the
// shell's special folder, a registry value, then a fallback. The chains and
// the particular rules are pure; the system facts they start from come from a
// FolderFacts (the Windows one is in PathVariablesSystem.h), so every chain
// can be walked on the host with any facts a test chooses.
#pragma once

#include "batch/PathVariables.h"
#include "batch/PathVariablesState.h"
#include "lib/text/String.h"

namespace tv {

// The shell's folder numbers the resolvers ask for.
enum Csidl : int {
  kCsidlPrograms = 2,
  kCsidlPersonal = 5,
  kCsidlFavorites = 6,
  kCsidlStartup = 7,
  kCsidlStartMenu = 11,
  kCsidlDesktopDirectory = 16,
  kCsidlFonts = 20,
  kCsidlCommonStartMenu = 22,
  kCsidlCommonPrograms = 23,
  kCsidlCommonStartup = 24,
  kCsidlCommonDesktopDirectory = 25,
  kCsidlAppData = 26,
  kCsidlCommonFavorites = 31,
  kCsidlCommonAppData = 35,
  kCsidlProgramFiles = 38,
  kCsidlProgramFilesCommon = 43,
  kCsidlProgramFilesCommonX86 = 44,
  kCsidlCommonDocuments = 46,
};

enum class RegistryHive { kCurrentUser, kLocalMachine };

// Keys and values the resolvers read.
inline constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\";
inline constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr const char* kSetupKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Setup";
inline constexpr const char* kBootDirValue = "BootDir";
inline constexpr const char* kWebServerKey = "SOFTWARE\\Microsoft\\INetStp";
inline constexpr const char* kWebRootValue = "PathWWWRoot";

// The system facts beneath the resolvers. Every text is UTF-16 and exactly as
// the system gives it (empty when the source is missing or the call failed).
class FolderFacts {
 public:
  virtual ~FolderFacts() = default;
  virtual String SpecialFolderW(int csidl) = 0;
  // A text value of the registry, not expanded.
  virtual String RegistryTextW(RegistryHive hive, const char* key, const char* name) = 0;
  virtual String WindowsFolderW() = 0;  // GetWindowsDirectory
  virtual String SystemFolderW() = 0;   // GetSystemDirectory
  virtual String TempPathW() = 0;       // GetTempPath, with its trailing backslash
  virtual String InstallerPathW() = 0;  // the running installer's own file
  // ExpandEnvironmentStrings in both forms (see PathValueSource).
  virtual bool ExpandEnvironmentW(const String& textW, String& out) = 0;
  virtual bool ExpandEnvironment(const String& text, String& out) = 0;
  virtual bool IsNtFamily() = 0;
  virtual bool IsNative64() = 0;
  // The ANSI code page, in which the 8-bit form gives the folders that the
  // system's ANSI calls report.
  virtual int AnsiCodePage() = 0;
};

// The values of every row, from system facts and the installation's state.
class PathResolver final : public PathValueSource {
 public:
  PathResolver(FolderFacts& facts, const PathVariableState& state) : facts_(facts), state_(state) {}

  String Value(PathVariable row) override;
  String ValueW(PathVariable row) override;
  bool ExpandEnvironment(const String& text, String& out) override { return facts_.ExpandEnvironment(text, out); }
  bool ExpandEnvironmentW(const String& textW, String& out) override { return facts_.ExpandEnvironmentW(textW, out); }

  // The folder of one folder row as UTF-16 text (empty for rows that are not
  // folders of the resolver table).
  String FolderW(PathVariable row);
  // The Common Files folder; prefer32Bit asks for the 32-bit one first.
  String CommonFilesW(bool prefer32Bit);

 private:
  String SpecialFolder(int csidl);
  String ShellFolder(RegistryHive hive, const char* name);
  String CurrentVersionValue(const char* name);
  String WindowsFolderJoin(const char* name);
  String DevicePath();
  String WebServerParent();
  String CommonStartupParent(int levels);
  String StartMenuChosenW();

  FolderFacts& facts_;
  const PathVariableState& state_;
};

// ---- The particular rules, on their own for the tests ----------------------

// Removes one trailing backslash from a value longer than three characters,
// so that a drive root such as C:\ keeps its backslash.
void TrimFolderBackslash(String& folderW);
// Directory and name with one backslash between; none after a drive colon or
// an existing backslash; an empty part yields the other.
String JoinFolderW(const String& directoryW, const char* name);
String JoinFolderW(const String& directoryW, const String& nameW);
// The first element of a DevicePath list with %SystemRoot% (any case)
// replaced once by systemRootW, when that is not empty.
String DeviceFolderOf(const String& devicePathW, const String& systemRootW);
// The parent of the web server's root folder.
String WebRootParentOf(const String& webRootW);
// "X:" from a BootDir value, or "C:".
String BootDriveOf(const String& bootDirW);
// The upper-case drive letter of "X:...", after a leading '|' in the 8-bit
// form; 0 when the path has none.
WChar DriveLetterOf(const String& pathW);
char DriveLetterOf8(const String& path);
// The folder part of a file path: up to its last backslash, which remains
// only after a drive ("C:\"); and the part after the last backslash.
String FilePathFolderW(const String& pathW);
String FilePathNameW(const String& pathW);
// Part n (0 or 1) of a version text split at '.', empty when it has fewer.
String VersionPart(const String& version, int n);
String VersionPartW(const String& versionW, int n);

}  // namespace tv
