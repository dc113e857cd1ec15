/*
 * Replaces the icon of an uninstaller executable on disk through the Win32 resource update
 * functions, fetched from the system function table. The icon data is split into images, each
 * stored as its own resource, and a group resource built from the same images is written after
 * them. Updates stay pending on one handle until the final call commits or drops them together.
 * Failures are only logged, so the caller gets no result.
 */
#include <windows.h>

#include "install/UninstallerCopyIcon.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/CodePage.h"
#include "uninstall/ActionLog.h"

namespace tv {

namespace {

inline constexpr WORD kIconResourceType = 3;
inline constexpr WORD kIconGroupResourceType = 14;

// The resource update functions take an ANSI path. A path the code page
// cannot hold is given by its short form (the file exists by now), which
// is ASCII wherever the volume keeps short names.
String AnsiPath(const String& path) {
  const String wide = WidePath(path);
  String ansi = FromUtf16(wide, kCodePageAnsi);
  // A character the code page lacks comes back changed from this round trip, which is how a lossy
  // conversion is noticed.
  if (ToUtf16(ansi, kCodePageAnsi).EqualW(wide.w_str(), wide.Chars())) return ansi;
  return FromUtf16(ShortPathW(wide.w_str()), kCodePageAnsi);
}

}  // namespace

void ReplaceUninstallerIcon(const String& uninstallerPath, const String& iconData, ActionLog& actionLog) {
  auto begin = SystemFunction<SystemFn::kBeginUpdateResourceA>();
  auto update = SystemFunction<SystemFn::kUpdateResourceA>();
  auto end = SystemFunction<SystemFn::kEndUpdateResourceA>();
  // FALSE keeps the resources already in the file, so only entries with the same type, id and
  // language are replaced.
  HANDLE handle = begin && update && end ? begin(AnsiPath(uninstallerPath).c_str(), FALSE) : nullptr;
  if (!handle) {
    actionLog.LogText("Failed to open uninstaller for icon replacement.\r\n");
    return;
  }
  std::vector<IconImage> images;
  bool ok = ParseIconFile(iconData.Bytes(), static_cast<size_t>(iconData.Length()), images);
  for (size_t i = 0; ok && i < images.size(); ++i) {
    ok = update(handle, MAKEINTRESOURCEA(kIconResourceType), MAKEINTRESOURCEA(i + 1), kUninstallerIconLanguage,
                const_cast<uint8_t*>(images[i].data), images[i].bytesInResource) != FALSE;
  }
  if (ok) {
    std::vector<uint8_t> group = IconGroupResource(images);
    ok = update(handle, MAKEINTRESOURCEA(kIconGroupResourceType), MAKEINTRESOURCEA(1), kUninstallerIconLanguage,
                group.data(), static_cast<DWORD>(group.size())) != FALSE;
  }
  if (!ok) {
    actionLog.LogText("Failed to replace uninstaller icon.\r\n");
    // TRUE drops the pending updates, so a half-replaced icon set never reaches the file.
    end(handle, TRUE);
    return;
  }
  // FALSE commits. The file is written here, so this can still fail after each update succeeded.
  if (!end(handle, FALSE)) actionLog.LogText("Failed to replace uninstaller icon.\r\n");
}

}  // namespace tv
