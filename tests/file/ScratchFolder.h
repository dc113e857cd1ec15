// A folder of its own for each Wine test, under the prefix's temporary folder,
// removed again with everything in it whatever the result.
#pragma once

#include <windows.h>

#include <string>

#include "lib/file/Handles.h"

namespace tvtest {

// Works depth first, because RemoveDirectoryW takes only an empty directory. Results are not
// checked: a folder that doesn't exist gives no find handle, and the final call then simply fails.
inline void RemoveAll(const std::wstring& dir) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // Following "." or ".." would recurse into the same folder again or climb to its parent.
      if (name == L"." || name == L"..") continue;
      std::wstring child = dir + L"\\" + name;
      // DeleteFileW refuses a read-only file, and tests leave read-only, hidden and system files
      // behind.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveAll(child);
      else DeleteFileW(child.c_str());
    } while (FindNextFileW(find, &data));
    // The search handle must be closed before the folder is removed, since it keeps the directory
    // open.
    FindClose(find);
  }
  RemoveDirectoryW(dir.c_str());
}

class ScratchFolder {
 public:
  // The tag, the process id and a counter make the name differ between tests, between processes
  // running at once and between folders of one process. A leftover of an earlier process with the
  // same id is cleared first, so each test starts with an empty folder.
  explicit ScratchFolder(const wchar_t* tag) {
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    static int counter = 0;
    path_ = std::wstring(temp, n) + L"tvfile-" + tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    RemoveAll(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() { RemoveAll(path_); }
  // A copy would remove the same folder from its own destructor while the other object still used
  // it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

  // Writes a file with the given bytes (and creates its folder).
  std::wstring Write(const std::wstring& name, const std::string& bytes) const {
    std::wstring full = *this / name;
    // CreateDirectoryW makes one level, so a file in a deeper folder needs the levels above it
    // written first. Failure because the folder exists is harmless.
    CreateDirectoryW(full.substr(0, full.rfind(L'\\')).c_str(), nullptr);
    tv::FileHandle h(CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    DWORD written = 0;
    if (h) {
      WriteFile(h.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    return full;
  }

 private:
  std::wstring path_;
};

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Sharing both reading and writing lets a test look at a file that is still open for writing
// elsewhere. A file that can't be opened gives an empty string, just like an empty file.
inline std::string ReadAll(const std::wstring& path) {
  std::string out;
  tv::FileHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  return out;
}

// A drive letter that the prefix does not map.
inline wchar_t UnmappedDriveLetter() {
  // Returns 0 when every letter from Q to Y is mapped, which callers have to check before building
  // a path.
  for (wchar_t c = L'Q'; c <= L'Y'; ++c) {
    wchar_t root[] = {c, L':', L'\\', 0};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) return c;
  }
  return 0;
}

}  // namespace tvtest
