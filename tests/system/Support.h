// Helpers of the system tests under Wine.
#pragma once

#include <windows.h>

#include <string>

#include "lib/file/Handles.h"
#include "lib/text/String.h"
#include "support/Paths.h"

namespace tvtest {

inline tv::String Wide(const std::string& utf8) { return tv::ToUtf16(tv::String(utf8.c_str()), tv::kCodePageUtf8); }
inline std::string Utf8(const tv::String& wide) { return tv::FromUtf16(wide, tv::kCodePageUtf8).c_str(); }

inline std::string ReadWholeFile(const std::string& path) {
  tv::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::string();
  std::string text;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) text.append(buffer, n);
  return text;
}

// Waits (without asserting on speed) until the file holds a whole recorder
// block; gives up after a generous limit so a broken start fails the test
// instead of hanging it.
inline std::string WaitForRecord(const std::string& path) {
  for (int i = 0; i < 600; ++i) {
    std::string text = ReadWholeFile(path);
    if (text.find("end\r\n") != std::string::npos) return text;
    Sleep(50);
  }
  return ReadWholeFile(path);
}

// A fresh folder of the test's own under the temporary folder.
inline std::string TestFolder(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp) + "tv-system-" + name;
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

inline std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

}  // namespace tvtest
