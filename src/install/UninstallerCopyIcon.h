// The uninstaller's own icon: the script's .ico data taken apart into images
// and the icon group resource that names them. Pure; the resource update
// itself is in UninstallerCopyIcon_win.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/text/String.h"
#include "uninstall/ActionLog.h"

namespace tv {

// One image of an .ico file: its directory entry and its bytes (inside the
// parsed data).
struct IconImage {
  uint8_t width = 0;
  uint8_t height = 0;
  uint8_t colourCount = 0;
  uint8_t reserved = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t bytesInResource = 0;
  const uint8_t* data = nullptr;
};

// False when the data is no icon file (reserved 0, type 1, at least one image)
// or an image lies outside it.
bool ParseIconFile(const uint8_t* data, size_t size, std::vector<IconImage>& images);

// The icon group resource: the group header (reserved 0, type 1, count) and
// one 14-byte IconEntryHeader per image, the resource identifier n (from 1)
// in place of the file offset.
std::vector<uint8_t> IconGroupResource(const std::vector<IconImage>& images);

// Language of the icon resources written.
inline constexpr uint16_t kUninstallerIconLanguage = 1033;

// Replaces the icon of the written uninstaller (8-bit path form) with the
// .ico data; failures are logged. Windows only.
void ReplaceUninstallerIcon(const String& uninstallerPath, const String& iconData, ActionLog& actionLog);

}  // namespace tv
