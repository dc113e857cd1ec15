// file_test_holder: opens a file without sharing and keeps it open, so that
// the lock tests see a file held by another process.
//   file_test_holder <path> <ready-file>
// Creates <ready-file> once the file is held, then waits until <path>.release
// appears (or 60 s pass) and exits.
#include <windows.h>

#include <string>

#include "lib/file/Handles.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const tv::FileHandle held(CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held) return 3;
  tv::FileHandle ready(CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!ready) return 4;
  ready.Reset();
  std::wstring release = std::wstring(argv[1]) + L".release";
  for (int i = 0; i < 600; ++i) {
    if (GetFileAttributesW(release.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(100);
  }
  return 0;
}
