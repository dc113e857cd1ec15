/*
 * Checks, creates and removes directories, and converts or resolves paths. The work is done on
 * UTF-16 paths; the 8-bit forms mostly convert their arguments, call the W form and convert the
 * result back. Creation climbs to the nearest existing parent and makes the folders on the way
 * down. Tree removal first compares the normalised path with the protected folders and then
 * deletes depth first. Results travel through the system's last error, so it is saved and set
 * again wherever a later call could change it.
 */
#include "lib/file/Directories.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "lib/file/CopyMoveDelete.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PathText.h"
#include "lib/file/PathUtf16.h"
#include "lib/file/PumpingSleep.h"
#include "lib/file/SystemErrors.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

constexpr DWORD kTreeRetryDelayMs = 100;
constexpr int kTreeRetries = 20;  // 2 seconds

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Takes off several in a row: "C:\dir\\" becomes "C:\dir". Callers rely on this before they
// compare paths or test for a root.
void DropTrailingBackslash(String& pathW) {
  // "C:\" keeps its backslash: it is the root, not a separator.
  while (pathW.Chars() > 3 && pathW.LastCharW() == '\\') pathW.SetChars(pathW.Chars() - 1);
}

// The first chars of a against all of b.
bool EqualNoCase(const String& aW, int32_t chars, const String& bW) {
  // The ordinal comparison does not depend on the user's locale. Texts of different lengths never
  // compare equal, so passing the full length of a tests for the whole text.
  return CompareStringOrdinal(WideChars(aW), chars, WideChars(bW), bW.Chars(), TRUE) == CSTR_EQUAL;
}

bool IsShellFile(const wchar_t* name) {
  return CompareStringOrdinal(name, -1, L"thumbs.db", -1, TRUE) == CSTR_EQUAL ||
         CompareStringOrdinal(name, -1, L"desktop.ini", -1, TRUE) == CSTR_EQUAL;
}

// Matches exactly "." and "..", the entries for the directory itself and its parent; a name such
// as ".git" does not match. Without this test the tree removal would descend into them.
bool IsDots(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }

// Brings different spellings of one folder to the same text, so that a relative path, one with
// ".." or a short name still matches a protected folder. A step that fails or needs more than the
// buffer holds is skipped and the text from before it is kept.
String Normalised(const String& pathW) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD n = GetFullPathNameW(WideChars(pathW), MAX_PATH * 2, buffer, nullptr);
  String full = n > 0 && n < MAX_PATH * 2 ? String::Wide(buffer, static_cast<int32_t>(n)) : pathW;
  if (auto longPathName = SystemFunction<SystemFn::kGetLongPathNameW>()) {
    n = longPathName(WideChars(full), buffer, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) full = String::Wide(buffer, static_cast<int32_t>(n));
  }
  DropTrailingBackslash(full);
  return full;
}

// The folders no tree removal may touch.
Array ProtectedFolders() {
  Array folders;
  wchar_t buffer[MAX_PATH + 1];
  auto add = [&folders](const String& folderW) {
    if (!folderW.IsEmpty()) folders.Append(Normalised(folderW));
  };
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  // The call returns 0 on failure and the needed size when the buffer is too small; both are left
  // out.
  if (n > 0 && n <= MAX_PATH) add(String::Wide(buffer, static_cast<int32_t>(n)));
  n = GetSystemDirectoryW(buffer, MAX_PATH + 1);
  if (n > 0 && n <= MAX_PATH) add(String::Wide(buffer, static_cast<int32_t>(n)));
  // The folder for 32-bit system files; on a 32-bit Windows the call fails and nothing is added.
  n = GetSystemWow64DirectoryW(buffer, MAX_PATH + 1);
  if (n > 0 && n <= MAX_PATH) add(String::Wide(buffer, static_cast<int32_t>(n)));
  for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}) {
    if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) add(String::Wide(buffer));
  }
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
    String profiles = String::Wide(buffer);
    // The system gives the current user's own folder; its parent holds all the profiles, as
    // "C:\Users" does for "C:\Users\name".
    if (PathParentW(profiles)) add(profiles);
  }
  return folders;
}

// The tree is a protected folder or holds one (a drive root holds them all).
bool IsProtectedTree(const String& treeW) {
  const String root = Normalised(treeW);
  // The closing backslash limits the match to whole folder names: "C:\Win" becomes "C:\Win\" and
  // does not match "C:\Windows", while "C:\" stays as it is and matches.
  String prefix = root;
  prefix.AppendIfMissingW('\\');
  for (const String& folder : ProtectedFolders()) {
    if (EqualNoCase(root, root.Chars(), folder)) return true;
    // The length test comes first because the comparison reads that many characters of folder. A
    // tree that merely lies inside a protected folder, such as "C:\Program Files\App", is not
    // matched.
    if (folder.Chars() > prefix.Chars() && EqualNoCase(folder, prefix.Chars(), prefix)) return true;
  }
  return false;
}

// Goes on after a failure, so one undeletable file does not keep its neighbours from being
// deleted.
bool RemoveTree(const String& dirW, uint32_t deleteOptions, uint32_t treeOptions) {
  bool ok = true;
  DWORD firstError = 0;
  {
    // The search lives in its own block so that its handle is gone before the directory is
    // removed; an open one could hold the directory.
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(WideChars(PathJoinW(dirW, TV_W("*"))), &data));
    if (find) {
      do {
        if (IsDots(data.cFileName)) continue;
        const String child = PathJoinW(dirW, data.cFileName);
        bool done;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          // A junction or link is removed itself; what it points to lies
          // outside the tree and stays.
          done = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? RemoveDirectoryW(WideChars(child)) != FALSE
                                                                        : RemoveTree(child, deleteOptions, treeOptions);
        } else {
          done = DeleteFileWithOptionsW(child.w_str(), deleteOptions);
        }
        // Only the first failure's error is kept, and it must be read before another system call
        // replaces it.
        if (!done && ok) {
          ok = false;
          firstError = GetLastError();
        }
      } while (FindNextFileW(find.Get(), &data));
    }
  }
  // Deleted files can linger in the directory while another process still has them open, so "not
  // empty" is tried again: up to 21 attempts with 20 waits between them. Any other error ends the
  // loop at once. When the directory goes although an entry had failed, that entry's error is
  // reported.
  for (int attempt = 0;; ++attempt) {
    if (RemoveDirectoryW(WideChars(dirW))) return ok ? true : Fail(firstError);
    DWORD error = GetLastError();
    if (error != ERROR_DIR_NOT_EMPTY || attempt >= kTreeRetries) return Fail(error);
    if (treeOptions & kTreePumpMessages) SleepPumping(kTreeRetryDelayMs);
    else Sleep(kTreeRetryDelayMs);
  }
}

}  // namespace

bool DirectoryExistsW(const WChar* path) {
  if (!path || !*path) return false;
  // Asked for before the change, since it is needed to go back.
  String previous = CurrentDirectoryW();
  if (SetCurrentDirectoryW(path)) {
    SetCurrentDirectoryW(previous.w_str());
    return true;
  }
  // Access denied means that the directory is there but may not be entered.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

bool DirectoryExists(const char* path) { return path && *path && DirectoryExistsW(WidePath(path).w_str()); }

namespace {

// False for a file of that name, so a file standing in the way does not pass for the directory.
bool IsDirectory(const String& pathW) {
  DWORD attributes = GetFileAttributesW(WideChars(pathW));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates a directory known to be missing, its missing parents first; each
// folder is asked about and created once. The ones this call made go to
// created, outermost first.
bool CreateMissingTree(const String& pathW, Array* created) {
  const String parent = PathDirectoryPartW(pathW);
  // The length limit ends the climb at a root such as "C:\", and the comparison ends it when a
  // path is its own parent. The result is not needed: if a parent could not be made, creating this
  // folder fails too. With only "C:\a" present, "C:\a\b\c" makes "C:\a\b" first and then itself.
  if (parent.Chars() > 3 && !parent.Equal(pathW) && GetFileAttributesW(WideChars(parent)) == INVALID_FILE_ATTRIBUTES)
    CreateMissingTree(parent, created);
  DWORD error = CreateDirectoryW(WideChars(pathW), nullptr) ? 0 : GetLastError();
  // Only a folder this call really created is recorded, so one that another process made in the
  // meantime is not taken away later.
  if (error == 0 && created) created->Append(pathW);
  // Losing such a race still counts as success, because the directory is there.
  const bool exists = error == 0 || IsDirectory(pathW);
  // The attribute query may have changed the last error, so the one from the creation is put back.
  SetLastError(error);
  return exists;
}

}  // namespace

bool CreateDirectoryTreeW(const WChar* pathText, Array* created) {
  String path = String::Wide(pathText);
  if (path.IsEmpty()) return Fail(ERROR_DIRECTORY);
  DropTrailingBackslash(path);
  // Returns before anything is recorded, so created stays untouched for an existing directory.
  if (IsDirectory(path)) return true;
  return CreateMissingTree(path, created);
}

bool CreateDirectoryTree(const char* path, Array* created) {
  if (!path || !*path) return Fail(ERROR_DIRECTORY);
  if (!created) return CreateDirectoryTreeW(WidePath(path).w_str());
  Array createdW;
  const bool exists = CreateDirectoryTreeW(WidePath(path).w_str(), &createdW);
  // Converting the list may call the system, so the error is saved here and set again below.
  const DWORD error = GetLastError();
  for (int32_t i = 0; i < createdW.Count(); ++i) created->Append(EightBitPathOf(createdW[i]));
  SetLastError(error);
  return exists;
}

bool RemoveOneDirectoryW(const WChar* pathText, bool keepShellFiles) {
  String path = String::Wide(pathText);
  // "C:\\" is the root too once its extra backslash is gone.
  DropTrailingBackslash(path);
  // Refuses "C:" and "C:\", but a relative name of three letters such as "abc" passes.
  if (path.Chars() < 3 || (path.Chars() == 3 && path.AtW(1) == ':' && path.AtW(2) == '\\'))
    return Fail(ERROR_BAD_PATHNAME);
  if (GetFileAttributesW(WideChars(path)) == INVALID_FILE_ATTRIBUTES) return Fail(ERROR_PATH_NOT_FOUND);
  if (!keepShellFiles) {
    // The names are only collected here. Nothing is deleted until the whole directory has been
    // seen, so a single other entry leaves both shell files in place. A subfolder with one of
    // these names counts as another entry.
    Array shellFiles;
    bool onlyShellFiles = true;
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(WideChars(PathJoinW(path, TV_W("*"))), &data));
    if (find) {
      do {
        if (IsDots(data.cFileName)) continue;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsShellFile(data.cFileName)) {
          shellFiles.Append(PathJoinW(path, data.cFileName));
        } else {
          onlyShellFiles = false;
          break;
        }
      } while (FindNextFileW(find.Get(), &data));
    }
    if (onlyShellFiles) {
      for (const String& file : shellFiles) {
        // Both are usually hidden and system files.
        SetFileAttributesW(WideChars(file), FILE_ATTRIBUTE_NORMAL);
        // The result is not checked: a file that stays makes the removal below fail, and that
        // error reaches the caller.
        DeleteFileW(WideChars(file));
      }
    }
  }
  return RemoveDirectoryW(WideChars(path)) != FALSE;
}

bool RemoveOneDirectory(const char* path, bool keepShellFiles) {
  return RemoveOneDirectoryW(WidePath(path).w_str(), keepShellFiles);
}

bool RemoveDirectoryTreeW(const WChar* pathText, uint32_t deleteOptions, uint32_t treeOptions) {
  String path = String::Wide(pathText);
  if (path.IsEmpty()) return Fail(ERROR_INVALID_PARAMETER);
  DropTrailingBackslash(path);
  // Must stay ahead of everything that deletes; the recursion below does not repeat this test.
  if (IsProtectedTree(path)) return Fail(ERROR_ACCESS_DENIED);
  DWORD attributes = GetFileAttributesW(WideChars(path));
  // The last error is still the one from the attribute query.
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(ERROR_DIRECTORY);
  return RemoveTree(path, deleteOptions, treeOptions);
}

bool RemoveDirectoryTree(const char* path, uint32_t deleteOptions, uint32_t treeOptions) {
  return RemoveDirectoryTreeW(WidePath(path).w_str(), deleteOptions, treeOptions);
}

String CurrentDirectoryW() {
  std::vector<wchar_t> buffer(99);
  for (;;) {
    // On success the count leaves out the closing zero; when the buffer is too small it includes
    // it. A path of 120 characters first returns 121, the buffer grows to 122, and the second call
    // returns 120. The loop also covers a directory that changes between two calls.
    DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return String();
    if (n < buffer.size()) return String::Wide(buffer.data(), static_cast<int32_t>(n));
    buffer.resize(n + 1);
  }
}

String CurrentDirectory() { return EightBitPathOf(CurrentDirectoryW()); }

bool SetCurrentDirectoryToW(const WChar* path) { return path && *path && SetCurrentDirectoryW(path); }
bool SetCurrentDirectoryTo(const char* path) { return SetCurrentDirectoryToW(WidePath(path).w_str()); }

String LongPathW(const WChar* path) {
  if (!path || !*path) return String();
  auto longPathName = SystemFunction<SystemFn::kGetLongPathNameW>();
  // Older systems lack the function, so the path comes back unchanged.
  if (!longPathName) return String::Wide(path);
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  DWORD n = longPathName(path, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A result as large as the buffer is the needed size, so the call is made once more with enough
  // room.
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = longPathName(path, buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  // Also reached when the path does not exist, or when the second call needs still more room.
  if (n == 0 || n >= buffer.size()) return String::Wide(path);
  return String::Wide(buffer.data(), static_cast<int32_t>(n));
}

String ShortPathW(const WChar* path) {
  if (!path || !*path) return String();
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  DWORD n = GetShortPathNameW(path, buffer.data(), static_cast<DWORD>(buffer.size()));
  // Sized as in LongPathW: one larger retry, then the given path if that fails too.
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = GetShortPathNameW(path, buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  if (n == 0 || n >= buffer.size()) return String::Wide(path);
  return String::Wide(buffer.data(), static_cast<int32_t>(n));
}

String LongPath(const char* path) { return EightBitPathOf(LongPathW(WidePath(path).w_str())); }
String ShortPath(const char* path) { return EightBitPathOf(ShortPathW(WidePath(path).w_str())); }

bool MakeAbsolutePath(const char* pathText, const char* baseText, String& out) {
  // An empty base is treated like null.
  String base = baseText && *baseText ? String(baseText) : CurrentDirectory();
  String path(pathText ? pathText : "");
  // One marked path is enough to send both through UTF-16, because joining the bytes of two
  // different encodings would garble the result. Two unmarked paths are joined as they are,
  // without any conversion.
  const bool marked = IsMarkedPath(path.c_str()) || IsMarkedPath(base.c_str());
  if (!marked) {
    std::string result;
    if (!path::MakeAbsolute<char>(std::string_view(path.c_str(), static_cast<size_t>(path.Length())),
                                  std::string_view(base.c_str(), static_cast<size_t>(base.Length())), result))
      return false;
    out = String(result.data(), static_cast<int32_t>(result.size()));
    return true;
  }
  String result;
  // The result goes into a local first, so out keeps its old value on failure, as it does in the
  // unmarked case.
  if (!MakeAbsolutePathW(WidePath(path), WidePath(base), result)) return false;
  out = EightBitPathOf(result);
  return true;
}

}  // namespace tv
