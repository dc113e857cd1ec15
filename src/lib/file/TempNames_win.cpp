#include "lib/file/TempNames.h"

#include <windows.h>

#include <string>

#include "lib/file/PathEncoding.h"
#include "lib/file/PathText.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

constexpr wchar_t kTempPrefix[] = L"KDT";
constexpr int kExtensionAttempts = 100;
constexpr int kUniqueAttempts = 500;
constexpr int kPrivateFolderAttempts = 100;

// One new empty file, or empty text.
std::wstring CreateTempIn(const std::wstring& directory) {
  wchar_t buffer[MAX_PATH + 16];
  if (!GetTempFileNameW(directory.c_str(), kTempPrefix, 0, buffer)) return std::wstring();
  return buffer;
}

std::wstring TempDir() {
  wchar_t buffer[MAX_PATH + 2];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH + 1) return L"c:\\temp";
  std::wstring dir(buffer, n);
  if (dir.size() > 1 && dir.back() == L'\\') dir.pop_back();
  return dir;
}

}  // namespace

String TempDirectoryW() { return Utf16FromWide(TempDir()); }
String TempDirectory() {
  String wide = TempDirectoryW();
  return EightBitPathOf(wide);
}

String MakeTempFileW(const WChar* directory, const WChar* extension, bool allowFallback) {
  const bool given = directory && *directory;
  std::wstring dir = given ? std::wstring(directory) : TempDir();
  std::wstring name = CreateTempIn(dir);
  if (name.empty() && given) {
    if (!allowFallback) return String();
    dir = TempDir();
    name = CreateTempIn(dir);
  }
  if (name.empty()) return String();
  if (!extension || !*extension) return Utf16FromWide(name);
  for (int attempt = 1;; ++attempt) {
    std::wstring target = path::ChangeExtension(std::wstring_view(name), std::wstring_view(extension));
    if (MoveFileW(name.c_str(), target.c_str())) return Utf16FromWide(target);
    if (attempt >= kExtensionAttempts) return Utf16FromWide(name);
    // The failed one would be left behind for good; the last one is the
    // result and stays.
    DWORD error = GetLastError();
    DeleteFileW(name.c_str());
    std::wstring next = CreateTempIn(dir);
    if (next.empty()) {
      SetLastError(error);
      return String();
    }
    name = next;
  }
}

String MakeTempFile(const char* directory, const char* extension, bool allowFallback) {
  String dir = WidePath(directory);
  String ext = WidePath(extension);
  String wide = MakeTempFileW(dir.w_str(), ext.w_str(), allowFallback);
  return EightBitPathOf(wide);
}

String MakeUniqueTempFileW(const WChar* extension) {
  std::wstring dir = TempDir();
  std::wstring ext = extension ? extension : L"";
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    std::wstring name = CreateTempIn(dir);
    if (name.empty()) continue;
    std::wstring target = path::ChangeExtension(std::wstring_view(name), std::wstring_view(ext));
    if (target == name) return Utf16FromWide(name);
    // MoveFileW never replaces: an existing target makes it fail.
    if (MoveFileW(name.c_str(), target.c_str())) return Utf16FromWide(target);
    DeleteFileW(name.c_str());
  }
  return String();
}

String MakeUniqueTempFile(const char* extension) {
  String ext = WidePath(extension);
  return EightBitPathOf(MakeUniqueTempFileW(ext.w_str()));
}

String CreatePrivateTempFolderW(const wchar_t* prefix) {
  String folderBase = TempDirectoryW();
  if (!folderBase.IsEmpty() && folderBase.LastCharW() != WChar('\\')) folderBase.AppendW(WChar('\\'));
  LARGE_INTEGER counter{};
  for (int attempt = 0; attempt < kPrivateFolderAttempts; ++attempt) {
    QueryPerformanceCounter(&counter);
    wchar_t name[64];
    wsprintfW(name, L"%s%08lX%04lX%02X", prefix, static_cast<unsigned long>(counter.LowPart ^ GetTickCount()),
              static_cast<unsigned long>(GetCurrentProcessId() & 0xFFFF), static_cast<unsigned>(attempt));
    String folder = folderBase;
    folder.AppendW(reinterpret_cast<const WChar*>(name));
    if (CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.w_str()), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return String();
}

}  // namespace tv
