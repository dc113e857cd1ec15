// The CRC-32 of zlib and gzip (polynomial 0xEDB88320, reflected), bit by bit:
// no table. The engine's inflater needs it only for gzip streams, which no
// archive holds, so it is kept small rather than fast.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv {

// As zlib's crc32(crc, bytes, size): start with 0, feed the bytes in pieces.
uint32_t BitwiseCrc32(uint32_t crc, const uint8_t* bytes, size_t size);

}  // namespace tv
