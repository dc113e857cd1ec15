#include "PieceCompression.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "payload/ArchiveInflate.h"

#if defined(TV_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace tv {

bool HaveLibdeflate() {
#if defined(TV_HAVE_LIBDEFLATE)
  return true;
#else
  return false;
#endif
}

bool CompressPiece(int level, const uint8_t* data, size_t size, std::span<const size_t> cuts,
                   std::vector<uint8_t>& out) {
  level = std::clamp(level, kMinCompressionLevel, kMaxCompressionLevel);
  // Up to 9, zlib with a deflate block ended at every file's edge: measured on
  // the bench's mixed set, that is smaller than libdeflate at any level, which
  // chooses its own block edges and cannot be told where the files change.
  if (level <= kLastZlibLevel) return DeflateArchiveBlock(data, size, level, cuts, out);
#if defined(TV_HAVE_LIBDEFLATE)
  // libdeflate chooses its block boundaries itself, by the statistics of the
  // bytes, so the cuts between files are not needed.
  (void)cuts;
  struct Free {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  std::unique_ptr<libdeflate_compressor, Free> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) return false;
  out.resize(libdeflate_zlib_compress_bound(compressor.get(), size));
  const size_t produced = libdeflate_zlib_compress(compressor.get(), data, size, out.data(), out.size());
  out.resize(produced);
  return produced > 0;
#else
  return DeflateArchiveBlock(data, size, kLastZlibLevel, cuts, out);
#endif
}

PieceCompressor PieceCompressorAt(int level) {
  return [level](const uint8_t* data, size_t size, std::span<const size_t> cuts, std::vector<uint8_t>& out) {
    return CompressPiece(level, data, size, cuts, out);
  };
}

unsigned UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tv
