// The builder's direction of ArchiveInflate.h, in a file of its own: the engine
// only inflates, and a link that takes this file takes zlib's deflater with it.
#include "payload/ArchiveInflate.h"

#include <zlib.h>

namespace tv {

bool DeflateArchiveBlock(const uint8_t* data, size_t size, int level, std::vector<uint8_t>& out) {
  return DeflateArchiveBlock(data, size, level, {}, out);
}

bool DeflateArchiveBlock(const uint8_t* data, size_t size, int level, std::span<const size_t> cuts,
                         std::vector<uint8_t>& out) {
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) {
    out.clear();
    return false;
  }
  // Each cut may end a deflate block with up to a byte of padding and a block header.
  out.resize(deflateBound(&z, static_cast<uLong>(size)) + 16 * cuts.size() + 64);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  bool ok = true;
  size_t at = 0;
  for (size_t cut : cuts) {
    if (cut <= at || cut >= size) continue;
    z.next_in = const_cast<uint8_t*>(data + at);
    z.avail_in = static_cast<uInt>(cut - at);
    if (deflate(&z, Z_BLOCK) != Z_OK || z.avail_in != 0) {
      ok = false;
      break;
    }
    at = cut;
  }
  if (ok) {
    z.next_in = const_cast<uint8_t*>(data + at);
    z.avail_in = static_cast<uInt>(size - at);
    ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
  }
  const size_t produced = z.total_out;
  deflateEnd(&z);
  if (!ok) {
    out.clear();
    return false;
  }
  out.resize(produced);
  return true;
}

}  // namespace tv
