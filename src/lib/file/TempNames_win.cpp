/*
 * Makes temporary files and folders whose names are claimed by creating them, not just by looking
 * for a free one. For files, GetTempFileNameW creates an empty file, which is then moved to a name
 * with the wanted extension; if the move is refused, a fresh file is tried, up to a fixed number
 * of attempts. The 8-bit forms call the UTF-16 ones and convert the paths.
 */
#include "lib/file/TempNames.h"

#include <windows.h>

#include "lib/file/PathEncoding.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

constexpr wchar_t kTempPrefix[] = L"KDT";
constexpr int kExtensionAttempts = 100;
constexpr int kUniqueAttempts = 500;
constexpr int kPrivateFolderAttempts = 100;

// One new empty file, or empty text.
String CreateTempIn(const String& directoryW) {
  wchar_t buffer[MAX_PATH + 16];
  // With 0 as the number, the system picks an unused one and creates the file, which reserves the
  // name.
  if (!GetTempFileNameW(WideChars(directoryW), kTempPrefix, 0, buffer)) return String();
  return String::Wide(buffer);
}

// The name with its extension (from the last '.' after the last backslash)
// replaced; a '.' goes before an extension that lacks one, and an empty one
// only takes the old extension away.
String WithExtension(const String& nameW, const WChar* extension) {
  String out = nameW;
  const int32_t dot = out.FindCharBackwardW('.');
  // A dot counts only behind the last backslash: "C:\t\KDT1.tmp" is cut to "C:\t\KDT1", while
  // "C:\a.b\KDT1" keeps its full text.
  if (dot >= 0 && out.FindCharBackwardW('\\') < dot) out.SetChars(dot);
  if (!extension || !*extension) return out;
  if (extension[0] != '.') out.AppendW('.');
  out.AppendW(extension);
  return out;
}

}  // namespace

String TempDirectoryW() {
  wchar_t buffer[MAX_PATH + 2];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  // A count above the size passed is the length needed, and the buffer then holds no usable path.
  if (n == 0 || n > MAX_PATH + 1) return String::Wide(L"c:\\temp");
  if (n > 1 && buffer[n - 1] == L'\\') --n;
  return String::Wide(buffer, static_cast<int32_t>(n));
}
String TempDirectory() {
  String wide = TempDirectoryW();
  return EightBitPathOf(wide);
}

String MakeTempFileW(const WChar* directory, const WChar* extension, bool allowFallback) {
  const bool given = directory && *directory;
  String dir = given ? String::Wide(directory) : TempDirectoryW();
  String name = CreateTempIn(dir);
  if (name.IsEmpty() && given) {
    if (!allowFallback) return String();
    // The directory variable changes as well, so that later attempts in the loop below also create
    // their files in the temporary directory.
    dir = TempDirectoryW();
    name = CreateTempIn(dir);
  }
  if (name.IsEmpty()) return String();
  if (!extension || !*extension) return name;
  for (int attempt = 1;; ++attempt) {
    const String target = WithExtension(name, extension);
    if (MoveFileW(WideChars(name), WideChars(target))) return target;
    if (attempt >= kExtensionAttempts) return name;
    // The failed one would be left behind for good; the last one is the
    // result and stays.
    DWORD error = GetLastError();
    DeleteFileW(WideChars(name));
    String next = CreateTempIn(dir);
    if (next.IsEmpty()) {
      // The error of the failed move is restored, since the deletion and the new creation may have
      // replaced it.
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

// Unlike in MakeTempFileW, a null or empty extension here moves the file to a name without any
// extension.
String MakeUniqueTempFileW(const WChar* extension) {
  const String dir = TempDirectoryW();
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    const String name = CreateTempIn(dir);
    // A failed creation uses up one attempt but does not end the search.
    if (name.IsEmpty()) continue;
    const String target = WithExtension(name, extension);
    // The created file already has the wanted name, so no move is needed.
    if (target == name) return name;
    // MoveFileW never replaces: an existing target makes it fail.
    if (MoveFileW(WideChars(name), WideChars(target))) return target;
    DeleteFileW(WideChars(name));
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
    // The number takes 8 + 4 + 2 = 14 characters, so the prefix may have at most 49 for the name
    // and its terminator to fit in 64. The attempt goes into the name, so that two tries within
    // one clock tick still differ.
    wsprintfW(name, L"%s%08lX%04lX%02X", prefix, static_cast<unsigned long>(counter.LowPart ^ GetTickCount()),
              static_cast<unsigned long>(GetCurrentProcessId() & 0xFFFF), static_cast<unsigned>(attempt));
    String folder = folderBase;
    folder.AppendW(name);
    if (CreateDirectoryW(WideChars(folder), nullptr)) return folder;
    // Only a name that is already taken is worth another number; other errors, such as a missing
    // temporary directory, would most likely come back.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return String();
}

}  // namespace tv
