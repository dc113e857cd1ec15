// The file-system and shell side of the uninstallation: fonts, MSI
// packages, pins, listed files and folders, the start menu, firewall
// exceptions and drivers (associations: UninstallAssociations_win.cpp).
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "lib/file/CopyMoveDelete.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/TempNames.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/ErrorText.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "uninstall/UninstallStepsRun.h"

namespace tv {

namespace {

// Carries out the removals of an uninstallation that touch the file system and the shell, each as
// a function working on the run's shared context. The steps take their records from context.read,
// report failures to context.record and put packages, files and folders that are due again into
// context.rewrite. RemoveListedItems has to run before RemoveRecordedFolders, which looks among
// the files put back to decide whether a folder that stayed is due again. The UninstallContext
// methods pass progress, texts and questions on to the caller's hooks.
constexpr int kRecordedFolderLevels = 50;
constexpr int kStartMenuLevels = 20;
// Waited out at the end of RemoveFonts, even when the user chose to keep every font.
constexpr DWORD kShellSettleMs = 600;

// An empty result means that Windows could not name the folder. Callers test for it before they
// build a path on it.
String ShellFolderW(int csidl) {
  WCHAR folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder))) return String();
  return String::Wide(folder);
}

// A path whose attributes cannot be read counts as missing, and a folder of that name is not a
// file.
bool FileExistsW(const String& pathW) {
  const DWORD attributes = GetFileAttributesW(pathW.w_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The system's own folders, which a recorded folder's climb never removes
// (8-bit path forms).
Array SystemShellFolders() {
  static const int kFolders[] = {
      CSIDL_DESKTOPDIRECTORY,
      CSIDL_COMMON_DESKTOPDIRECTORY,
      CSIDL_PROGRAMS,
      CSIDL_COMMON_PROGRAMS,
      CSIDL_STARTMENU,
      CSIDL_COMMON_STARTMENU,
      CSIDL_STARTUP,
      CSIDL_COMMON_STARTUP,
      CSIDL_PERSONAL,
      CSIDL_COMMON_DOCUMENTS,
      CSIDL_APPDATA,
      CSIDL_COMMON_APPDATA,
      CSIDL_LOCAL_APPDATA,
      CSIDL_PROGRAM_FILES,
      CSIDL_PROGRAM_FILESX86,
      CSIDL_PROGRAM_FILES_COMMON,
      CSIDL_PROGRAM_FILES_COMMONX86,
      CSIDL_WINDOWS,
      CSIDL_SYSTEM,
      CSIDL_SYSTEMX86,
      CSIDL_FONTS,
      CSIDL_PROFILE,
      CSIDL_FAVORITES,
      CSIDL_COMMON_FAVORITES,
      CSIDL_SENDTO,
      CSIDL_TEMPLATES,
      CSIDL_COMMON_TEMPLATES,
      CSIDL_MYMUSIC,
      CSIDL_MYPICTURES,
      CSIDL_MYVIDEO,
      CSIDL_COMMON_MUSIC,
      CSIDL_COMMON_PICTURES,
      CSIDL_COMMON_VIDEO,
      CSIDL_ADMINTOOLS,
      CSIDL_COMMON_ADMINTOOLS,
      CSIDL_NETHOOD,
      CSIDL_PRINTHOOD,
      CSIDL_RECENT,
      CSIDL_INTERNET_CACHE,
      CSIDL_COOKIES,
      CSIDL_HISTORY,
  };
  Array folders;
  // Folders that this Windows does not have come back empty and are left out of the list.
  for (const int csidl : kFolders) {
    const String folderW = ShellFolderW(csidl);
    if (!folderW.IsEmpty()) folders.Append(EightBitPathOf(folderW));
  }
  // A 32-bit program is told the 32-bit Program Files folders only.
  for (const wchar_t* name : {L"ProgramW6432", L"CommonProgramW6432"}) {
    WCHAR folder[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(name, folder, MAX_PATH);
    // On success n is the length without the terminator, so a 259-character folder still fits.
    // Zero means that the variable is missing or empty, and a value too long for the buffer gives
    // the size needed, which is above MAX_PATH.
    if (n > 0 && n < MAX_PATH) folders.Append(EightBitPathOf(String::Wide(folder, static_cast<int32_t>(n))));
  }
  const String temp = TempDirectory();
  if (!temp.IsEmpty()) folders.Append(temp);
  return folders;
}

// False when the folder itself is still there after its removal was tried
// (it still holds something); a folder the chain leaves alone (the stop
// folder, a kept one) and a parent that stays do not count.
bool RemoveFolderChain(const String& folder, const String& stopFolder, int levels, const Array* keptFolders = nullptr) {
  // The chain starts with the folder itself and goes on with its parents, so index 0 is the only
  // one whose failure counts.
  Array chain = FolderChainUpTo(folder, stopFolder, levels);
  // The cut comes before the first removal, so a kept folder is not even tried.
  if (keptFolders) CutChainAtKeptFolders(chain, *keptFolders);
  for (int32_t i = 0; i < chain.Count(); ++i) {
    // A folder that is already gone does not end the climb, since its parents may still be there
    // to remove.
    if (!DirectoryExists(chain[i].c_str())) continue;
    // A folder that stays keeps its parents from being empty, so the climb ends here. If the
    // recorded folder goes and its parent stays, i is 1 and the result is true; if the recorded
    // folder itself stays, i is 0 and the result is false.
    if (!RemoveOneDirectory(chain[i].c_str())) return i > 0;
  }
  // An empty chain also ends here and counts as success.
  return true;
}

}  // namespace

void UninstallContext::Progress(int percent) const {
  if (hooks->progress) hooks->progress(hooks->progressContext, percent);
}

void UninstallContext::Status(int message) const {
  if (hooks->status) hooks->status(hooks->progressContext, Message(message));
}

// Paths share the status line with the step texts, so each path shown replaces the text before it
// until the next Status call.
void UninstallContext::ShowPath(const String& path8) const {
  if (hooks->status && !Option(ScriptOption::kNoPathsInProgress))
    hooks->status(hooks->progressContext, WidePath(path8));
}

// Any result other than IDYES counts as no.
bool UninstallContext::AskYes(int message, const String& argumentW, int titleMessage) const {
  if (!hooks->messageBox) return true;
  return hooks->messageBox(FillMessageW(Message(message), argumentW), Message(titleMessage),
                           MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void RemoveFonts(UninstallContext& context, RegistryKey& registration) {
  const Vector<FontToRemove> fonts = ParseFontList(context.registration.productFonts);
  if (fonts.IsEmpty()) return;
  // The Windows 9x family and the NT family keep their list of installed fonts under different
  // keys.
  const String fontKey = Is9xFamily(CurrentVersionFacts()) ? "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts"
                                                           : "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
  const String fontFolderW = ShellFolderW(CSIDL_FONTS);
  bool removed = false;
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    const String faceW = Utf16FromUtf8(fonts[i].faceNameUtf8);
    // An automatic run does not ask, even when the script wants the question; the font is then
    // removed.
    if (!context.automatic && context.Option(ScriptOption::kAskBeforeRemovingFonts) &&
        !context.AskYes(uninstallmessage::kRemoveFont, faceW, uninstallmessage::kRemoveFontTitle)) {
      continue;
    }
    RegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, fontKey, kRegOpenExisting, kRegAccessFull) != kRegOpenFailed) {
      key.DeleteValueW(faceW);
    }
    const String fileW = Utf16FromAnsi(fonts[i].fileName);
    // The font is unloaded under its bare name and, below, under its full path, because Windows
    // matches the name it was loaded with. This comes before the deletion, as a loaded font file
    // can be in use.
    RemoveFontResourceW(fileW.w_str());
    if (!fontFolderW.IsEmpty()) {
      String pathW = fontFolderW;
      pathW.AppendW(L'\\');
      pathW.AppendW(fileW.w_str(), fileW.Chars());
      RemoveFontResourceW(pathW.w_str());
      DeleteFileWithOptionsW(pathW.w_str(), deleteopt::kMissingIsSuccess);
    }
    removed = true;
  }
  // The whole list is emptied, including fonts the user chose to keep, so a later run does not ask
  // about them again.
  registration.WriteText(uninstallkey::kProductFonts, "");
  if (removed) {
    DWORD_PTR ignored = 0;
    // Running programs are told to refresh their font lists. The timeout keeps a window that does
    // not answer from blocking the uninstallation.
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  }
  Sleep(kShellSettleMs);
}

void RemoveMsiPackages(UninstallContext& context) {
  if (context.read.msi.IsEmpty()) return;
  auto setUi = SystemFunction<SystemFn::kMsiSetInternalUI>();
  auto install = SystemFunction<SystemFn::kMsiInstallProductW>();
  for (int32_t i = 0; i < context.read.msi.Count(); ++i) {
    String package;
    int32_t level = 0;
    if (!ParseMsiRecord(context.read.msi[i], package, level)) continue;
    // This code stands when the installer function cannot be found, so each package is then
    // reported and kept for a later run.
    UINT code = ERROR_PROC_NOT_FOUND;
    if (install) {
      // The interface level recorded with the package has to be set before the call that it
      // governs.
      if (setUi) setUi(static_cast<INSTALLUILEVEL>(level), nullptr);
      // REMOVE=ALL turns the install call into a removal, and REBOOT=R keeps the package from
      // restarting Windows in the middle of the run.
      code = install(WidePath(package).w_str(), L"REBOOT=R REMOVE=ALL");
    }
    if (code != 0) {
      context.record.AddFailure("Failed to uninstall %s, code %d: %s\r\n", PathFileNamePart(package).c_str(),
                                static_cast<int>(code), SystemErrorText(code).c_str());
      AddMsiRecord(context.rewrite, package, level);
    }
  }
}

// The shell verb does the work. Its result is not looked at, so an item that stays pinned is not a
// failure of the run.
void UnpinItems(const Array& pinned) {
  for (int32_t i = 0; i < pinned.Count(); ++i) {
    const String pathW = WidePath(pinned[i]);
    ShellExecuteW(nullptr, L"taskbarunpin", pathW.w_str(), nullptr, nullptr, SW_HIDE);
  }
}

// Registry values go first, then the files. Only a file that is there and cannot be deleted counts
// as a failure.
void RemoveListedItems(UninstallContext& context, const UninstallListPlan& plan) {
  const String notRemoved = AnsiFromUtf16(context.Message(uninstallmessage::kNotRemoved));
  for (int32_t i = 0; i < plan.registryValues.Count(); ++i) {
    String keyPath, valueName;
    if (SplitRegistryRecord(plan.registryValues[i], keyPath, valueName)) {
      DeleteRegistryValuePathW(Utf16FromAnsi(keyPath), Utf16FromAnsi(valueName), context.view);
    }
  }
  for (int32_t i = 0; i < plan.files.Count(); ++i) {
    const String& path = plan.files[i];
    context.ShowPath(path);
    // The bar follows the file's position in the full removal list, not the loop index, because
    // the list holds other kinds of items too.
    context.Progress(FileLoopProgress(plan.filePositions[i], plan.itemCount));
    const String pathW = WidePath(path);
    // A file that is already gone is neither a failure nor added to deletedFiles.
    if (!FileExistsW(pathW)) continue;
    if (DeleteFileWithOptionsW(pathW.w_str(), 0)) {
      String key = path;
      // Windows paths ignore case, so lower-casing gives two spellings of one path the same key.
      key.ToLower();
      AddToPathSet(context.deletedFiles, key);
    } else {
      context.record.AddFailure("%s %s\r\n", notRemoved.c_str(), path.c_str());
      // The failed file goes into the data for the next run, where RemoveRecordedFolders also
      // finds it.
      RecordUninstallItem(context.rewrite, path, UninstallItemKind::kFile);
    }
  }
}

void RemoveRecordedFolders(UninstallContext& context, const Array& folders) {
  if (folders.IsEmpty()) return;
  const Array kept = SystemShellFolders();
  for (int32_t i = 0; i < folders.Count(); ++i) {
    context.ShowPath(folders[i]);
    // A folder that keeps a file which could not be removed is due again:
    // the uninstallation that finishes the file then takes the folder too.
    // One kept by anything else (the user's own files) is left for good.
    if (!RemoveFolderChain(folders[i], context.installFolder, kRecordedFolderLevels, &kept) &&
        FolderHoldsListedFile(context.rewrite.items, folders[i]))
      RecordUninstallItem(context.rewrite, folders[i], UninstallItemKind::kFolder);
  }
}

void RemoveStartMenuFolder(UninstallContext& context) {
  if (context.registration.productStartMenuW.IsEmpty()) return;
  const String programsW =
      ShellFolderW(context.registration.shortcutMode == 1 ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
  // Without this test the path below would start at the root of the current drive.
  if (programsW.IsEmpty()) return;
  String folderW = programsW;
  folderW.AppendW(L'\\');
  // The recorded name may have several levels: with "Tools\Editor", Editor goes first and then
  // Tools if nothing else is in it.
  folderW.AppendW(context.registration.productStartMenuW.w_str(), context.registration.productStartMenuW.Chars());
  // The programs folder itself is the stop: never removed.
  RemoveFolderChain(EightBitPathOf(folderW), EightBitPathOf(programsW), kStartMenuLevels);
}

void RemoveFirewallExceptions(UninstallContext& context) {
  const UninstallerHooks& hooks = *context.hooks;
  // The connection is tried only when there are records, and the disconnect at the end is reached
  // only after a successful connect.
  if (context.read.firewall.IsEmpty() || !hooks.connectFirewall || !hooks.connectFirewall()) return;
  for (int32_t i = 0; i < context.read.firewall.Count(); ++i) {
    FirewallRemoval removal;
    if (!ParseFirewallRecord(context.read.firewall[i], removal)) continue;
    if (removal.isPort) {
      if (!hooks.removePortException) continue;
      // One record can cover both protocols, in which case the port is taken out twice, once for
      // each.
      if (removal.tcp) hooks.removePortException(removal.port, 6);
      if (removal.udp) hooks.removePortException(removal.port, 17);
    } else if (hooks.removeProgramException) {
      String program = hooks.expand ? hooks.expand(removal.program) : removal.program;
      String absolute;
      // A relative program path is resolved against the installation folder, after its variables
      // are expanded. If that fails, the text is used as it stands.
      if (MakeAbsolutePath(program.c_str(), context.installFolder.c_str(), absolute)) program = absolute;
      hooks.removeProgramException(program);
    }
  }
  if (hooks.disconnectFirewall) hooks.disconnectFirewall();
}

void RemoveDrivers(UninstallContext& context) {
  if (context.read.drivers.IsEmpty()) return;
  auto uninstallInf = SystemFunction<SystemFn::kSetupUninstallOEMInfW>();
  if (uninstallInf) {
    for (int32_t i = 0; i < context.read.drivers.Count(); ++i) {
      // Setup knows an installed driver package by its bare INF name, so the recorded folder is
      // dropped.
      const String nameW = WidePath(PathFileNamePart(context.read.drivers[i]));
      uninstallInf(nameW.w_str(), 1, nullptr);
    }
  }
}

// Makes the shell read the desktop folder again, so icons of deleted shortcuts disappear. allUsers
// has to match the desktop that the shortcuts were placed on.
void NotifyDesktopChanged(bool allUsers) {
  const String desktopW = ShellFolderW(allUsers ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOPDIRECTORY);
  if (desktopW.IsEmpty()) return;
  SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, desktopW.w_str(), nullptr);
}

}  // namespace tv
