// zlib's crc32 for the engine. Inflate calls it only to check a gzip stream,
// and the archive's blocks are zlib streams, checked by adler32; zlib's own
// crc32 brings its tables and their combining functions (8 KB). Inflate calls
// it by name, so this definition takes the place of zlib's in the link.
// Linked into the engine alone: everything else keeps zlib's.
#include <zlib.h>

#include "payload/BitwiseCrc32.h"

extern "C" uLong ZEXPORT crc32(uLong crc, const Bytef* buf, uInt len) {
  if (buf == nullptr) return 0;
  return tv::BitwiseCrc32(static_cast<uint32_t>(crc), buf, len);
}
