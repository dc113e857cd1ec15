/*
 * Takes .ico data apart into images and builds the group resource that refers to them by number.
 * ParseIconFile stores pointers into the caller's data, which must therefore outlive the image
 * list. IconGroupResource keeps the list's order and numbers the images from 1, so each image's
 * own resource has to be stored under the matching number.
 */
#include "install/UninstallerCopyIcon.h"

namespace tv {

namespace {

inline constexpr size_t kIconDirectorySize = 6;
inline constexpr size_t kIconFileEntrySize = 16;

// Joins the bytes low one first, so p needs no alignment: 0x20, 0x01 gives 0x0120.
uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32At(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool ParseIconFile(const uint8_t* data, size_t size, std::vector<IconImage>& images) {
  images.clear();
  if (!data || size < kIconDirectorySize) return false;
  if (U16At(data) != 0 || U16At(data + 2) != 1) return false;
  const size_t count = U16At(data + 4);
  // The whole directory must be present before an entry is read: two images need 6 + 2 * 16 = 38
  // bytes.
  if (count == 0 || size < kIconDirectorySize + count * kIconFileEntrySize) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + kIconDirectorySize + i * kIconFileEntrySize;
    IconImage image;
    image.width = entry[0];
    image.height = entry[1];
    image.colourCount = entry[2];
    image.reserved = entry[3];
    image.planes = U16At(entry + 4);
    image.bitCount = U16At(entry + 6);
    image.bytesInResource = U32At(entry + 8);
    const uint32_t offset = U32At(entry + 12);
    // Comparing with size - offset avoids a sum that could wrap. With size 100 and offset 90, 10
    // bytes fit and 11 fail. One bad image rejects the file and empties the list.
    if (image.bytesInResource == 0 || offset > size || image.bytesInResource > size - offset) {
      images.clear();
      return false;
    }
    image.data = data + offset;
    images.push_back(image);
  }
  return true;
}

std::vector<uint8_t> IconGroupResource(const std::vector<IconImage>& images) {
  std::vector<uint8_t> out;
  PutU16(out, 0);
  PutU16(out, 1);
  PutU16(out, static_cast<uint16_t>(images.size()));
  uint16_t id = 1;
  for (const IconImage& image : images) {
    out.push_back(image.width);
    out.push_back(image.height);
    out.push_back(image.colourCount);
    out.push_back(image.reserved);
    PutU16(out, image.planes);
    PutU16(out, image.bitCount);
    PutU32(out, image.bytesInResource);
    PutU16(out, id++);
  }
  return out;
}

}  // namespace tv
