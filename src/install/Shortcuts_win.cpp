/*
 * Creates the links of an installation through the Windows shell and enters what was written in
 * the uninstall data and the log. CreateShortcuts drives the run: it writes the uninstaller's
 * icon, builds the job list, makes the links of each job, then hands over to the root shortcut and
 * the taskbar pin. CreateEntryShortcuts resolves a job once and uses the result for each place the
 * entry asks for; Finish then reports the failure or records the success. One DesktopFolder is
 * shared by the jobs of a run, so the folder is prepared at most once. Failures are read from the
 * thread's last error, so little may run between a failed call and its report.
 */
#include "install/Shortcuts.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "batch/PathVariablesSystem.h"
#include "engine/EngineState.h"
#include "engine/ScriptPlaceholders.h"
#include "engine/TextPlaceholders.h"
#include "install/FileInstallLists.h"
#include "install/Registration.h"
#include "install/RootShortcut.h"
#include "install/ShellLink.h"
#include "install/ShortcutsPlan.h"
#include "install/ShortcutsSteps.h"
#include "install/TaskbarPin.h"
#include "lib/file/Directories.h"
#include "lib/file/FileError.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "lib/system/ErrorText.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/PayloadFormat.h"
#include "uninstall/ActionLog.h"
#include "uninstall/InstallLogFinish.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallKeyNames.h"

namespace tv {

namespace {

// Adds a backslash only where one is missing, and none for an empty folder, which gives the bare
// name.
String Joined(const String& folderW, const String& nameW) {
  String path = folderW;
  if (path.Chars() > 0 && path.LastCharW() != WChar('\\')) path.AppendW(WChar('\\'));
  path.Append(nameW);
  return path;
}

// The pointer belongs to the String passed in, so use it only while that String lives and is
// unchanged.
const wchar_t* Chars(const String& textW) { return reinterpret_cast<const wchar_t*>(textW.w_str()); }

// The desktop folder of the run: made, recorded and given its icon once,
// however many entries go into it.
struct DesktopFolder {
  // Says that preparation was tried, not that it worked; it is also true when no folder is wanted.
  bool prepared = false;
  // Empty means that no desktop folder is wanted and links go straight onto the desktop.
  String folderW;
};

// The uninstaller's icon, written before the list is made so that its
// shortcuts can show it; empty when the script carries none or it could not
// be written (the shortcut then shows the uninstaller's own icon).
String WriteUninstallerIcon(const Settings& script, InstallState& state) {
  // Both conditions count: an icon in the script is ignored when the installation has no
  // uninstaller.
  if (!script.HasScriptOption(ScriptOption::kUninstallSupport) || script.UninstallerIcon.IsEmpty()) return String();
  const String path = PathJoin(String(state.uninstallDataFolder.c_str()), kUninstallIconFileName);
  const int code =
      WriteWholeFileW(WidePath(path).w_str(), script.UninstallerIcon.RawData(), script.UninstallerIcon.Length());
  if (code != kFileOk) {
    // Goes to the log and not to the failure summary, and the run continues with an empty icon
    // path.
    state.record.LogFormat(kUninstallerIconFailure, path.c_str(), FileErrorText(code));
    return String();
  }
  // Recorded only after a successful write, so the removal list does not name an icon that was not
  // written.
  RecordUninstallItem(state.uninstall, path, UninstallItemKind::kFile);
  return path;
}

Vector<ShortcutJob> RunShortcutList(const Settings& script, const InstallState& state, const String& uninstallerIcon) {
  ShortcutListFacts facts;
  facts.scriptOptions = script.ScriptOptions;
  facts.uninstallDataFolder = String(state.uninstallDataFolder.c_str());
  facts.uninstallerPath = UninstallerPath(script, state);
  // The registration's own name for the product: the key name, else the product name.
  facts.uninstallKeyName = script.UninstallKey();
  facts.uninstallerNameW = ShortcutTextW(langtext::kUninstallerName);
  facts.uninstallerIcon = uninstallerIcon;
  // Reads facts.uninstallDataFolder, which must therefore be set before this line.
  facts.installLogPath = InstallLogPath(facts.uninstallDataFolder);
  facts.installLogNameW = ShortcutTextW(langtext::kInstallLogName);
  return BuildShortcutList(script.Shortcuts, state.lists.shortcuts, facts);
}

// The three functions below adapt the path library to ShortcutResolveHooks, whose members are
// plain function pointers and cannot take a lambda with captures.
void ExpandText(String& text) { ExpandPathVariables(text); }
bool FolderExists(const String& folder) { return DirectoryExists(folder.c_str()); }
bool AbsoluteAgainst(const String& path, const String& base, String& out) {
  return MakeAbsolutePath(path.c_str(), base.c_str(), out);
}

// A Desktop.ini the system reads in UTF-16 when the icon's path needs it.
void PrepareDesktopIni(const String& iniW, const String& iconW) {
  if (GetFileAttributesW(Chars(iniW)) != INVALID_FILE_ATTRIBUTES) {
    // An earlier installation's file is hidden and a system file: writing
    // it again must not fail on that.
    SetFileAttributesW(Chars(iniW), FILE_ATTRIBUTE_NORMAL);
    return;
  }
  // For a path the ANSI code page can hold, nothing is written here and the profile call creates
  // the file itself.
  if (!IsMarkedPath(EightBitPathOf(iconW, kCodePageAnsi).c_str())) return;
  static const unsigned char kUtf16Mark[] = {0xFF, 0xFE};
  // WritePrivateProfileStringW creates a new file in ANSI but keeps to UTF-16 when the file
  // already starts with this mark. It must be in place before the first profile write, or the
  // icon's path would lose characters.
  WriteWholeFileW(iniW.w_str(), kUtf16Mark, sizeof kUtf16Mark);
}

void PrepareDesktopFolder(const Settings& script, InstallState& state, DesktopFolder& desktop) {
  if (desktop.prepared) return;
  // Set before any work, so a folder that fails is reported once and not again for each further
  // desktop entry.
  desktop.prepared = true;
  String nameW = WidePath(script.DesktopFolderName);
  // The product name stands in only when the product option asks for a folder and the script gives
  // no name for it.
  if (nameW.Chars() == 0 && (script.ProductOptions & ProductOption::kDesktopFolder)) {
    nameW = ScriptTextToWide(script.ProductName);
  }
  // folderW stays empty, which CreateEntryShortcuts takes as the order to use the plain desktop.
  if (nameW.Chars() == 0) return;
  desktop.folderW = Joined(DesktopFolderW(script.ShortcutMode == kShortcutsForAllUsers), nameW);
  // Converted ahead of the creation, so that nothing runs between a failure and LastErrorText.
  const String folder = EightBitPathOf(desktop.folderW);
  // A failure does not end the preparation. folderW stays set, so later links are still tried in
  // this folder and report their own errors.
  if (!CreateDirectoryTreeW(desktop.folderW.w_str())) {
    const String error = LastErrorText();
    state.record.AddFailure(kFolderFailure, folder.c_str(), error.c_str());
  }
  const String iniW = Joined(desktop.folderW, ToUtf16(String(kDesktopIniFileName), kCodePageAnsi));
  // Recorded before the icon is dealt with, so the early returns below still leave the folder on
  // the removal list.
  RecordUninstallItem(state.uninstall, EightBitPathOf(iniW), UninstallItemKind::kFile);
  RecordUninstallItem(state.uninstall, folder, UninstallItemKind::kFolder);
  if (script.DesktopFolderIcon.IsEmpty()) return;

  // The icon lives in the uninstall data folder rather than on the desktop, where it would show as
  // a file in the new folder.
  const String icon = PathJoin(String(state.uninstallDataFolder.c_str()), kDesktopIconFileName);
  const String iconW = WidePath(icon);
  if (WriteWholeFileW(iconW.w_str(), script.DesktopFolderIcon.RawData(), script.DesktopFolderIcon.Length()) !=
      kFileOk) {
    state.record.AddFailure(kFolderIconFailure, icon.c_str());
    return;
  }
  // Must come before the profile writes: it clears the attributes of an existing file and settles
  // the encoding of a new one.
  PrepareDesktopIni(iniW, iconW);
  WritePrivateProfileStringW(L".ShellClassInfo", L"IconFile", Chars(iconW), Chars(iniW));
  WritePrivateProfileStringW(L".ShellClassInfo", L"IconIndex", L"0", Chars(iniW));
  // Flush the profile cache, so the file is complete before its attributes change.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, Chars(iniW));
  RecordUninstallItem(state.uninstall, icon, UninstallItemKind::kFile);
  const DWORD folderAttributes = GetFileAttributesW(Chars(desktop.folderW));
  if (folderAttributes != INVALID_FILE_ATTRIBUTES) {
    // Explorer reads a folder's Desktop.ini only when the folder is marked read-only or system.
    // The bit is added to the attributes already there, so the others are kept.
    SetFileAttributesW(Chars(desktop.folderW), folderAttributes | FILE_ATTRIBUTE_SYSTEM);
  }
  // Done last, because the profile calls above have to write to the file while it is still a
  // normal one.
  SetFileAttributesW(Chars(iniW), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

// What follows a link's attempt: the failure block, or the log line and the
// removal records.
void Finish(const Settings& script, InstallState& state, bool written, const ShortcutJob& job,
            const ResolvedShortcut& resolved, const char* logLine, ShortcutPlace place, const String& pathW,
            const String& secondPathW = String()) {
  if (!written) {
    // A quiet job that fails leaves no trace in the summary. ReportShortcutFailure reads the last
    // error, so no other call should be put ahead of it.
    if (!job.quiet) ReportShortcutFailure(pathW, state.record);
    return;
  }
  const String path = EightBitPathOf(pathW);
  if (script.HasScriptOption(ScriptOption::kLogShortcuts))
    state.record.LogFormat(logLine, resolved.name8.c_str(), path.c_str());
  const String second = secondPathW.Chars() > 0 ? EightBitPathOf(secondPathW) : String();
  // Runs for a written link only, and does so whether or not the log line is wanted. Keep entries
  // are dropped by the callee.
  RecordShortcutRemoval(state.uninstall, place, job.entry.Keep != 0, path, second);
}

// The place tests below are independent, so one entry can yield up to four links: one on the
// desktop or in its folder, one in the start menu, one in Startup and one in a folder of its own.
void CreateEntryShortcuts(const Settings& script, InstallState& state, const ShortcutDisplay& display,
                          const ShortcutJob& job, DesktopFolder& desktop) {
  const ShortcutEntry& entry = job.entry;
  ShortcutResolveFacts facts;
  facts.installFolder = String(state.installFolder.c_str());
  facts.uninstallDataFolder = String(state.uninstallDataFolder.c_str());
  facts.shortcutMode = script.ShortcutMode;
  facts.defaultNameW = ShortcutTextW(langtext::kDefaultShortcutName);
  ShortcutResolveHooks hooks;
  hooks.expand = &ExpandText;
  hooks.folderExists = &FolderExists;
  hooks.makeAbsolute = &AbsoluteAgainst;
  // Resolved once, so the links of an entry share the same target, name and options whatever their
  // place.
  const ResolvedShortcut resolved = ResolveShortcut(job, facts, hooks);
  const LinkContents& link = resolved.link;
  const bool allUsers = (link.options & linkoption::kAllUsers) != 0;

  if (entry.Desktop) {
    PrepareDesktopFolder(script, state, desktop);
    if (desktop.folderW.Chars() == 0) {
      String pathW;
      const bool written = CreateDesktopShortcutW(resolved.nameW, link, pathW);
      // The path is known only once the shell call has filled it in, so it is shown after the link
      // is made; where the path is built here, it is shown first.
      if (written) ShowShortcutPath(script, display, pathW);
      Finish(script, state, written, job, resolved, kDesktopShortcutLine, ShortcutPlace::kDesktop, pathW);
    } else {
      const String pathW = LinkFilePathW(Joined(desktop.folderW, resolved.nameW));
      ShowShortcutPath(script, display, pathW);
      // The link is made while the arguments are evaluated, before Finish starts. As the display
      // call is already over by then, it cannot disturb the last error.
      Finish(script, state, CreateShellLinkW(pathW, link), job, resolved, kDesktopFolderShortcutLine,
             ShortcutPlace::kDesktopFolder, pathW);
    }
  }
  if (entry.StartMenu) {
    StartMenuShortcutPaths paths;
    // Only the part below the start menu is passed; the call itself finds the full paths, and
    // chooses the common or the personal menu by the link's options.
    const bool written = CreateStartMenuShortcutW(Joined(state.startMenuFolder, resolved.nameW), link, paths);
    if (written) ShowShortcutPath(script, display, paths.firstW);
    Finish(script, state, written, job, resolved, kStartMenuShortcutLine, ShortcutPlace::kStartMenu, paths.firstW,
           paths.secondW);
  }
  if (entry.Startup) {
    const String pathW = LinkFilePathW(Joined(StartupFolderW(allUsers), resolved.nameW));
    ShowShortcutPath(script, display, pathW);
    Finish(script, state, CreateShellLinkW(pathW, link), job, resolved, kStartupShortcutLine, ShortcutPlace::kStartup,
           pathW);
  }
  if (!entry.Folder.IsEmpty()) {
    String folderW = WidePath(entry.Folder);
    // Expanded for each job, whatever its expandTarget says, since that flag concerns the target
    // alone.
    ExpandPathVariablesW(folderW);
    const String pathW = LinkFilePathW(Joined(folderW, resolved.nameW));
    ShowShortcutPath(script, display, pathW);
    Finish(script, state, CreateShellLinkW(pathW, link), job, resolved, kFolderShortcutLine, ShortcutPlace::kFolder,
           pathW);
  }
}

}  // namespace

void ShowShortcutPath(const Settings& script, const ShortcutDisplay& display, const String& pathW) {
  // Only the display is affected; log lines and removal records still hold the path.
  if (script.HasScriptOption(ScriptOption::kNoPathsInProgress)) return;
  // The path as it is, ".lnk" and all.
  if (display.showCurrentFile) display.showCurrentFile(pathW);
}

void ShowShortcutStatus(const ShortcutDisplay& display, const String& textW) {
  if (display.showStatusText) display.showStatusText(textW);
}

void ReportShortcutFailure(const String& pathW, ActionLog& actionLog) {
  // Taken first, since looking up the text and converting the path could replace the last error.
  const String error = LastErrorText();
  actionLog.AddFailure(kShortcutFailureBlock, ShortcutText8(langtext::kUnableToWrite).c_str(),
                       EightBitPathOf(pathW).c_str(), error.c_str());
}

String ShortcutTextW(int number) { return EngineText(number); }

String ShortcutText8(int number) { return FromUtf16(ShortcutTextW(number), kCodePageAnsi); }

String ScriptTextToWide(const String& text) { return ToUtf16(text, kCodePageWindows1252); }

String WithProductPlaceholders(const Settings& script, const String& textW) {
  return ReplaceTextPlaceholders(textW, ScriptPlaceholders(script));
}

void CreateShortcuts(const Settings& script, InstallState& state, const ShortcutDisplay& display) {
  // Written even when the list is suppressed below. The path must exist before the list is built,
  // because the uninstaller's jobs copy it.
  const String uninstallerIcon = WriteUninstallerIcon(script, state);
  const Vector<ShortcutJob> list = RunShortcutList(script, state, uninstallerIcon);
  // Needs both a removable installation and the script's option, and holds back only the list: the
  // root shortcut and the pin are still called.
  const bool suppressed = state.removableInstallation &&
                          (script.ProductOptions & ProductOption::kNoShortcutsWhenRemovable);
  if (!list.IsEmpty() && !suppressed) {
    // A blank line that sets the shortcut lines apart in the log, written once and only if there
    // are jobs.
    if (script.HasScriptOption(ScriptOption::kLogShortcuts)) state.record.LogText("\r\n");
    // Lives across the whole loop, so the first desktop entry prepares the folder and later ones
    // reuse it.
    DesktopFolder desktop;
    for (const ShortcutJob& job : list) CreateEntryShortcuts(script, state, display, job, desktop);
  }
  CreateRootShortcut(script, state, display);
  PinToTaskbar(script, state, display);
}

}  // namespace tv
