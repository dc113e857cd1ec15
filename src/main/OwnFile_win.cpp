#include "main/OwnFile.h"

#include <windows.h>

#include "engine/RunLog.h"
#include "lib/text/CodePage.h"
#include "lib/text/Fatal.h"
#include "lib/text/String.h"
#include "main/EngineFileName.h"

namespace tv {

namespace {

// Shared for reading and writing: another process (an antivirus scanner, a
// second copy of the installer) may hold the file open while it runs.
FileHandle OpenForReading(const std::wstring& path) {
  return FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Texts of the fatal messages are 8-bit in code page 1252; a name outside it
// gets "?" for the characters it cannot hold.
std::string ToEngineText(const std::wstring& text) {
  String out;
  FromUtf16(out, text.c_str(), static_cast<int32_t>(text.size()), kCodePageWindows1252);
  return std::string(out.c_str(), static_cast<size_t>(out.Length()));
}

}  // namespace

std::wstring ModuleFileName() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return name;
    }
    // Truncated: long paths can exceed MAX_PATH.
    name.resize(name.size() * 2);
  }
}

std::string SystemErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = (n && buffer) ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return ToEngineText(text);
}

EngineFile OpenEngineFile() {
  const std::wstring moduleName = ModuleFileName();
  EngineFile file;
  file.path = EngineFileNameFromCommandLine(GetCommandLineW(), moduleName);
  if (!file.path.empty()) file.handle = OpenForReading(file.path);
  if (!file.handle) {
    file.path = moduleName;
    file.handle = OpenForReading(file.path);
  }
  if (!file.handle) {
    const DWORD error = GetLastError();
    NoteRunEnding(RunEnding::kCorruptPayload);
    FatalExit("Error code 1: The installer could not open itself.\r\nFilename: %s\r\nError #%d: %s",
              ToEngineText(moduleName).c_str(), static_cast<int>(error), SystemErrorText(error).c_str());
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.handle.Get(), &size)) file.size = size.QuadPart;
  return file;
}

}  // namespace tv
