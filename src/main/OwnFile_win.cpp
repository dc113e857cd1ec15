#include "main/OwnFile.h"

#include <windows.h>

#include "engine/RunLog.h"
#include "lib/system/Owned.h"
#include "lib/text/Fatal.h"
#include "lib/text/WideText.h"
#include "main/EngineFileName.h"

namespace tv {

namespace {

// Shared for reading and writing: another process (an antivirus scanner, a
// second copy of the installer) may hold the file open while it runs.
FileHandle OpenForReading(const std::wstring& path) {
  return FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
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
  OwnedLocal<wchar_t*> buffer;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(buffer.Put()), 0, nullptr);
  std::wstring text = (n && buffer) ? std::wstring(buffer.Get(), n) : std::wstring();
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return Cp1252FromWide(text).c_str();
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
    // Fatal texts are in code page 1252: a name outside it gets "?" for the
    // characters it cannot hold.
    FatalExit("Error code 1: The installer could not open itself.\r\nFilename: %s\r\nError #%d: %s",
              Cp1252FromWide(moduleName).c_str(), static_cast<int>(error), SystemErrorText(error).c_str());
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.handle.Get(), &size)) file.size = size.QuadPart;
  return file;
}

}  // namespace tv
