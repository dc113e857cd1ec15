/*
 * Builds .lnk files by filling the shell's in-process link object and saving it through
 * IPersistFile, and reads them back through the same two interfaces. The desktop and Start menu
 * functions work out a full link path, then hand over to CreateShellLinkW, which runs SaveWideLink
 * under the crash guard. A failed COM call leaves its reason in the thread's last error by way of
 * Succeeded. Each call creates its own link object, so no state is carried from one link to the
 * next.
 */
#include "install/ShellLink.h"

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include <utility>

#include "batch/PathVariablesSystem.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/ComRef.h"
#include "lib/system/CrashGuard.h"
#include "lib/system/ErrorCodes.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"

namespace tv {

namespace {

// The shell's link class and the interfaces used here (named here so that no
// import library of GUIDs is needed).
const CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// One link class answers to both the 8-bit and the UTF-16 interface; the text type of SetPath and
// the other setters follows from the one asked for.
const IID kShellLinkAInterface = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kShellLinkWInterface = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kPersistFileInterface = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

const wchar_t* Chars(const String& textW) { return reinterpret_cast<const wchar_t*>(textW.w_str()); }

// A failed COM call sets the last error to its result, which the system's
// error texts read (a Win32 result as its own code).
bool Succeeded(HRESULT result) {
  if (SUCCEEDED(result)) return true;
  // The whole HRESULT is stored, so access denied arrives as 0x80070005 and not as 5.
  SetLastError(static_cast<DWORD>(result));
  return false;
}

bool CreateLinkFolderW(const String& pathW) {
  const int32_t cut = pathW.FindCharBackwardW(WChar('\\'));
  // Without a backslash, or with one only at the start, there is no folder to make. For
  // "C:\Links\a.lnk" the cut is 8 and the folder "C:\Links".
  if (cut <= 0) return true;
  const String folderW = pathW.SubstringW(0, cut);
  if (folderW.Chars() <= 2) return true;  // "C:" of "C:\name.lnk": the root is there
  return CreateDirectoryTreeW(folderW.w_str());
}

bool SaveWideLink(const String& pathW, const LinkContents& link) {
  ComRef<IShellLinkW> shellLink;
  if (!Succeeded(CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkWInterface,
                                  shellLink.OutVoid()))) {
    return false;
  }
  if (!Succeeded(shellLink->SetPath(Chars(link.targetW)))) return false;
  // Binds to one of two members of link, so nothing is copied and the reference holds as long as
  // link does.
  const String& iconW = link.iconW.Chars() > 0 ? link.iconW : link.targetW;
  if (!Succeeded(shellLink->SetIconLocation(Chars(iconW), 0))) return false;
  if (link.argumentsW.Chars() > 0 && !Succeeded(shellLink->SetArguments(Chars(link.argumentsW)))) return false;
  const int show = LinkShowCommand(link.options);
  // The default is not passed on; a new link object keeps its own initial show command.
  if (show != kLinkShowDefault && !Succeeded(shellLink->SetShowCmd(show))) return false;
  const String folderW = TidyWorkingFolderW(link.workingFolderW);
  if (folderW.Chars() > 0 && !Succeeded(shellLink->SetWorkingDirectory(Chars(folderW)))) return false;
  // Comes after the setters, so a link that fails on its contents leaves no new folder behind. It
  // must precede Save, which does not create folders.
  if (!CreateLinkFolderW(pathW)) return false;
  ComRef<IPersistFile> file;
  if (!Succeeded(shellLink->QueryInterface(kPersistFileInterface, file.OutVoid()))) return false;
  return Succeeded(file->Save(Chars(pathW), FALSE));
}

bool SaveAnsiLink(const String& path, const String& target) {
  ComRef<IShellLinkA> shellLink;
  if (!Succeeded(CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkAInterface,
                                  shellLink.OutVoid()))) {
    return false;
  }
  // The path form may be marked UTF-8, so it goes through UTF-16 to reach the ANSI code page.
  const String targetAnsi = FromUtf16(WidePath(target), kCodePageAnsi);
  if (!Succeeded(shellLink->SetPath(targetAnsi.c_str()))) return false;
  // IPersistFile takes UTF-16 names even when the link was filled through the 8-bit interface.
  const String pathW = WidePath(path);
  if (!CreateLinkFolderW(pathW)) return false;
  ComRef<IPersistFile> file;
  if (!Succeeded(shellLink->QueryInterface(kPersistFileInterface, file.OutVoid()))) return false;
  return Succeeded(file->Save(Chars(pathW), FALSE));
}

// The shell's own code runs under a guard: a crash inside the link object is
// a failed link, not a failed installation.
template <class Body>
bool Guarded(Body&& body) {
  bool saved = false;
  // False here means the body crashed, and the last error is replaced. A body that merely returned
  // false keeps the error it set.
  if (!CallGuarded([&] { saved = body(); })) {
    SetLastError(sys::kCrashInStep);
    return false;
  }
  return saved;
}

String Joined(const String& folderW, const String& nameW) {
  String path = folderW;
  // "C:\Menu" and "App" give "C:\Menu\App", while "C:\" gets no second backslash. An empty folder
  // gives the name alone, as a relative path.
  if (path.Chars() > 0 && path.LastCharW() != WChar('\\')) path.AppendW(WChar('\\'));
  path.Append(nameW);
  return path;
}

}  // namespace

bool CreateShellLinkW(const String& pathW, const LinkContents& link) {
  return Guarded([&] { return SaveWideLink(pathW, link); });
}

bool CreateShellLinkA(const String& path, const String& target) { return SaveAnsiLink(path, target); }

String DesktopFolderW(bool allUsers) {
  return PathVariableFolderW(allUsers ? PathVariable::kDesktopAllDir : PathVariable::kDesktopDir);
}

String ProgramsFolderW(bool allUsers) {
  return PathVariableFolderW(allUsers ? PathVariable::kSMProgramsAllDir : PathVariable::kSMProgramsDir);
}

String StartupFolderW(bool allUsers) {
  return PathVariableFolderW(allUsers ? PathVariable::kStartupAllDir : PathVariable::kStartupDir);
}

String UserAppDataFolderW() { return PathVariableFolderW(PathVariable::kAppDataDir); }

bool CreateDesktopShortcutW(const String& nameW, const LinkContents& link, String& pathW) {
  // Set before the write, so the caller has the path to report even when the link fails.
  pathW = LinkFilePathW(Joined(DesktopFolderW(link.options & linkoption::kAllUsers), nameW));
  return CreateShellLinkW(pathW, link);
}

bool CreateStartMenuShortcutW(const String& relativePathW, const LinkContents& link, StartMenuShortcutPaths& out) {
  // Clears the paths of an earlier call, so secondW can be read as the sign of a second copy.
  out = StartMenuShortcutPaths();
  const bool allUsers = (link.options & linkoption::kAllUsers) != 0;
  const String firstW = LinkFilePathW(Joined(ProgramsFolderW(allUsers), relativePathW));
  out.firstW = firstW;
  if (!CreateShellLinkW(firstW, link)) return false;
  // Windows 95 and 98 show a user the programs of their own folder only.
  if (allUsers && Is95Or98(CurrentVersionFacts())) {
    const String secondW = LinkFilePathW(Joined(ProgramsFolderW(false), relativePathW));
    // Compared without case, as Windows paths are; the same path would only be written twice. A
    // second copy that fails does not fail the call, since the first link exists by then: secondW
    // just stays empty.
    if (!secondW.EqualNoCaseW(firstW.w_str(), firstW.Chars()) && CreateShellLinkW(secondW, link)) {
      out.secondW = secondW;
    }
  }
  return true;
}

bool ReadShellLinkW(const String& pathW, ShellLinkFacts& out) {
  // When creating or loading the link fails, the caller finds empty texts and icon index -1.
  out = ShellLinkFacts();
  ComRef<IShellLinkW> shellLink;
  if (!Succeeded(CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkWInterface,
                                  shellLink.OutVoid()))) {
    return false;
  }
  ComRef<IPersistFile> file;
  if (!Succeeded(shellLink->QueryInterface(kPersistFileInterface, file.OutVoid()))) return false;
  if (!Succeeded(file->Load(Chars(pathW), STGM_READ))) return false;
  // One buffer serves all the getters: INFOTIPSIZE is larger than MAX_PATH, and each getter is
  // told its own limit.
  wchar_t buffer[INFOTIPSIZE + 1];
  const auto text = [&](String& target) { target = String::Wide(reinterpret_cast<const WChar*>(buffer)); };
  // Emptied before each getter, so one that succeeds without writing text gives an empty field and
  // not the text of the field before.
  buffer[0] = 0;
  // The raw path is asked for, so environment variables in it stay unexpanded. The plain SUCCEEDED
  // macro is used from here on because a missing field is no failure and must not touch the last
  // error.
  if (SUCCEEDED(shellLink->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH))) text(out.targetW);
  buffer[0] = 0;
  if (SUCCEEDED(shellLink->GetArguments(buffer, INFOTIPSIZE))) text(out.argumentsW);
  buffer[0] = 0;
  if (SUCCEEDED(shellLink->GetWorkingDirectory(buffer, MAX_PATH))) text(out.workingFolderW);
  buffer[0] = 0;
  int index = -1;
  if (SUCCEEDED(shellLink->GetIconLocation(buffer, MAX_PATH, &index))) {
    text(out.iconW);
    out.iconIndex = index;
  }
  buffer[0] = 0;
  if (SUCCEEDED(shellLink->GetDescription(buffer, INFOTIPSIZE))) text(out.descriptionW);
  // Once the file is loaded the read counts as a success; a getter that failed left its field at
  // the default.
  return true;
}

}  // namespace tv
