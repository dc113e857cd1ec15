// The builder's encoder for archive blocks: zlib streams, which the engine's
// zlib inflater reads whoever wrote them. Levels 1 to 9 are zlib's, ending a
// deflate block at every file's edge; 10 to 12 are libdeflate's, where it is
// at hand (the host build; elsewhere they are zlib's 9).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "payload/ArchiveWriter.h"

namespace tv {

inline constexpr int kMinCompressionLevel = 1;
inline constexpr int kLastZlibLevel = 9;
inline constexpr int kMaxCompressionLevel = 12;

// The level a build uses unless told. On the bench's mixed set zlib's 6 packs
// 0.25 % larger than its 9 in 40 % of the CPU time; 7 and 8 cost nearly what 9
// does. No level brings the setup within the size the bench aims at, while 6
// keeps the build within its time on 2 and 6 cores; --level 9 to 12 for the
// last bytes.
inline constexpr int kDefaultCompressionLevel = 6;

bool HaveLibdeflate();

// Compresses one piece at level (1 to 12; zlib takes levels above 9 as 9).
bool CompressPiece(int level, const uint8_t* data, size_t size, std::span<const size_t> cuts,
                   std::vector<uint8_t>& out);

// The compressor for ArchiveWriteOptions at level.
PieceCompressor PieceCompressorAt(int level);

// The processors this process may run on (its affinity), at least 1.
unsigned UsableProcessors();

}  // namespace tv
