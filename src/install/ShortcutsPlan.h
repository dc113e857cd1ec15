// The decisions of the shortcut step, apart from the shell: which entries the
// run's list holds, how one entry's target, arguments, working folder, icon
// and name are worked out, the link's file name and show command, the paths
// of the root shortcut and of the pinned copy, and what goes into the
// removal list. Portable; the links themselves are made in Shortcuts_win.cpp.
//
// Paths are 8-bit path forms (ANSI, or UTF-8 behind the '|' marker) unless
// their name ends in W (UTF-16 Strings).
#pragma once

#include <cstdint>

#include "batch/PathVariablesState.h"  // kShortcutsForAllUsers
#include "lib/system/VersionFacts.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/Settings.h"
#include "uninstall/UninstallData.h"

namespace tv {

// Option bits of a link.
namespace linkoption {
inline constexpr uint32_t kAllUsers = 0x1;  // the common desktop, start menu and Startup folders
inline constexpr uint32_t kMinimized = 0x2;
inline constexpr uint32_t kMaximized = 0x4;
}  // namespace linkoption

// The show commands a link is given (SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED);
// without either option the link keeps the shell's default.
inline constexpr int kLinkShowMinimizedNoActivate = 7;
inline constexpr int kLinkShowMaximized = 3;
inline constexpr int kLinkShowDefault = 0;

// Show modes of an entry.
inline constexpr uint8_t kShowMinimized = 1;
inline constexpr uint8_t kShowMaximized = 2;

uint32_t LinkOptions(uint8_t shortcutMode, uint8_t showMode);
int LinkShowCommand(uint32_t options);

// Lines of the installation log (script option bit 20) and of the failure
// summary.
inline constexpr char kDesktopShortcutLine[] = "Desktop Shortcut(%s) >>> %s\r\n";
inline constexpr char kDesktopFolderShortcutLine[] = "Desktop Folder Shortcut(%s) >>> %s\r\n";
inline constexpr char kStartMenuShortcutLine[] = "Start Menu Shortcut(%s) >>> %s\r\n";
inline constexpr char kStartupShortcutLine[] = "Startup Shortcut(%s) >>> %s\r\n";
inline constexpr char kFolderShortcutLine[] = "Shortcut(%s) >>> %s\r\n";
inline constexpr char kRootShortcutLine[] = "Root Shortcut(%s) >>> %s\r\n";
inline constexpr char kPinLine[] = "Pin to taskbar(%s): %s\r\n";
inline constexpr char kShortcutFailureBlock[] = "%s %s\r\n%s\r\n\r\n";
inline constexpr char kFolderFailure[] = "Failed to create directory %s: %s\r\n\r\n";
inline constexpr char kFolderIconFailure[] = "Failed to create Desktop shortcut folder icon \"%s\"\r\n";
inline constexpr char kUninstallerIconFailure[] = "Failed to install uninstaller icon to %s\r\n%s\r\n";
inline constexpr char kRootShortcutCrash[] = "Crash while installing root shortcut.\r\n";
inline constexpr char kPinCrash[] = "Crash while pinning to taskbar.\r\n";

// Fixed names of the step.
inline constexpr char kDesktopIconFileName[] = "Desktop Icon.ico";
inline constexpr char kDesktopIniFileName[] = "Desktop.ini";
inline constexpr char kPinnedFolderPart[] = "Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar";
inline constexpr WChar kPinStatusText[] = TV_W("Pin to taskbar");
inline constexpr WChar kPinVerb[] = TV_W("taskbarpin");

// One element of the run's shortcut list: the entry as the script or the
// file rules give it, with the two facts the list itself adds.
struct ShortcutJob {
  ShortcutEntry entry;
  bool expandTarget = false;  // the script's entries: the target holds %Variables%
  bool quiet = false;         // a failure is not reported (the uninstaller's own shortcuts)
};

// What the list is made from, besides the script's and the file rules' entries.
struct ShortcutListFacts {
  uint64_t scriptOptions = 0;
  String uninstallDataFolder;
  String uninstallerPath;  // the uninstall data folder joined with the uninstaller's file name
  String uninstallKeyName;
  String uninstallerNameW;  // text 33
  String uninstallerIcon;   // "uninstall.ico" in the data folder, or empty when none was written
  String installLogPath;
  String installLogNameW;  // text 86
};

// The run's list: the script's entries (targets with %Variables%), the file
// rules' entries, then, with script option bit 2, the uninstaller's (bits 1,
// 33 and 38), then the installation log's (bit 59).
Vector<ShortcutJob> BuildShortcutList(const Vector<ShortcutEntry>& scriptEntries,
                                      const Vector<ShortcutEntry>& fileEntries, const ShortcutListFacts& facts);

// What working out one entry needs of the system, passed in so that the rules
// run anywhere.
struct ShortcutResolveHooks {
  void (*expand)(String& text) = nullptr;  // 8-bit path variables
  bool (*folderExists)(const String& folder) = nullptr;
  // The path made absolute against the base folder; false leaves it alone.
  bool (*makeAbsolute)(const String& path, const String& base, String& out) = nullptr;
};

struct ShortcutResolveFacts {
  String installFolder;
  String uninstallDataFolder;
  uint8_t shortcutMode = 0;
  String defaultNameW;  // text 38
};

// What a link holds (UTF-16).
struct LinkContents {
  String targetW;
  String argumentsW;
  String workingFolderW;
  String iconW;          // empty: the target's own icon
  uint32_t options = 0;  // linkoption bits
};

// One entry, ready for the shell.
struct ResolvedShortcut {
  LinkContents link;
  String nameW;  // without extension
  String name8;  // the name for the log, "?" for what the ANSI code page lacks
};
ResolvedShortcut ResolveShortcut(const ShortcutJob& job, const ShortcutResolveFacts& facts,
                                 const ShortcutResolveHooks& hooks);

// A text that begins with a double quote: the quoted part (a doubled quote
// inside stands for one) and the rest with its leading blanks removed. A
// missing closing quote makes the whole remainder the program. False for a
// text that does not begin with a quote.
bool SplitQuotedProgram(const String& text, String& program, String& rest);
bool SplitQuotedProgramW(const String& textW, String& programW, String& restW);
// "~\"program\" arguments": the program and the arguments; false (and both
// untouched) unless the text begins with a tilde and a double quote.
bool SplitTildeTarget(const String& arguments, String& program, String& rest);

// The working folder as the link stores it: blanks and trailing backslashes
// removed, a bare drive ("C:") given its root backslash.
String TidyWorkingFolderW(const String& folderW);

// The link's file: the path with ".LNK" appended, unless it already holds
// ".lnk" in any letter case.
String LinkFilePathW(const String& pathW);

// The root shortcut of a removable installation: "X:\name.lnk" on the
// installation folder's drive (UTF-16).
String RootShortcutPathW(const String& installFolderW, const String& nameW);

// The pin is tried on Windows 7, 8 and 8.1 only; Windows 10 has no verb for it.
bool PinIsAttempted(const VersionFacts& facts, bool removableInstallation, const String& pinTargetW);
// The copy the shell keeps of a pinned link, which the uninstaller unpins and removes.
String PinnedCopyPathW(const String& appDataFolderW, const String& linkNameW);

// Where a shortcut was made, for its removal records.
enum class ShortcutPlace { kDesktop, kDesktopFolder, kStartMenu, kStartup, kFolder };
// Enters a written shortcut in the removal list: the file and, but for
// Startup shortcuts, its folder when the path has one. A start-menu shortcut
// written twice (Windows 95 and 98) enters both. Nothing for a keep entry.
void RecordShortcutRemoval(UninstallData& data, ShortcutPlace place, bool keep, const String& path,
                           const String& secondPath = String());

}  // namespace tv
