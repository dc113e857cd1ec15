// The builder's direction of ArchiveInflate.h, in a file of its own: the engine
// only inflates, and a link that takes this file takes zlib's deflater with it.
#include "payload/ArchiveInflate.h"

#include <zlib.h>

#include <algorithm>

namespace tv {

namespace {

// Stretches of a file are judged for compressibility this many bytes at a time.
constexpr size_t kJudgedStretch = 64 * 1024;
// A shorter stretch (a file's tail) is compressed whatever it holds.
constexpr size_t kShortestStoredStretch = 16 * 1024;
// Free output the deflater finds at every call: several times what one
// stretch, zlib's pending bits (64 KiB at the default memory level) and a
// block's end can add.
constexpr size_t kOutputRoom = 512 * 1024;

// Bytes whose values are spread almost evenly over all 256: random or already
// compressed data, which deflate cannot shrink but at level 9 searches for
// matches as long as in text. The test is the sum of squared value counts (the
// collision count), in integers, so every platform judges the same: evenly
// spread bytes give n * n / 256 plus about n; text gives several times that.
// The margin (1/64) lies far above what random data reaches (255/n).
bool SpreadEvenly(const uint8_t* data, size_t size) {
  uint32_t counts[256] = {};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  uint64_t squares = 0;
  for (uint32_t c : counts) squares += uint64_t{c} * c;
  const uint64_t n = size;
  return squares * 256 <= n * n + n * n / 64;
}

}  // namespace

bool DeflateArchiveBlock(const uint8_t* data, size_t size, int level, std::vector<uint8_t>& out) {
  return DeflateArchiveBlock(data, size, level, {}, out);
}

bool DeflateArchiveBlock(const uint8_t* data, size_t size, int level, std::span<const size_t> cuts,
                         std::vector<uint8_t>& out) {
  z_stream z{};
  out.clear();
  if (deflateInit(&z, level) != Z_OK) return false;
  // The output grows as it is written instead of taking the whole bound at
  // once: compressible pieces then hold a fraction of it while they wait to
  // be written. Each call finds at least kOutputRoom free, more than one call
  // can write (a judged stretch, the pending bits and a block's end), so
  // zlib never runs out of room and the stream is the one a single buffer
  // of the bound would get.
  auto makeRoom = [&] {
    const size_t used = z.total_out;
    if (out.size() - used < kOutputRoom) {
      const size_t grown = std::max(used + kOutputRoom, out.size() + out.size() / 2);
      out.reserve(grown);
      out.resize(grown);
    }
    z.next_out = out.data() + used;
    z.avail_out = static_cast<uInt>(out.size() - used);
  };
  // Each part between cuts (a file's data, a record's fields) goes in judged
  // stretches: evenly spread bytes are stored (level 0), which costs a few
  // bytes per 64 KiB against the many matches level 9 would look for in vain;
  // the rest is compressed at the level asked for.
  int current = level;
  auto feed = [&](size_t from, size_t to) {
    while (from < to) {
      const size_t end = std::min(to, from + kJudgedStretch);
      const bool store = level > 0 && end - from >= kShortestStoredStretch && SpreadEvenly(data + from, end - from);
      const int wanted = store ? 0 : level;
      if (wanted != current) {
        makeRoom();
        if (deflateParams(&z, wanted, Z_DEFAULT_STRATEGY) != Z_OK) return false;
        current = wanted;
      }
      z.next_in = const_cast<uint8_t*>(data + from);
      z.avail_in = static_cast<uInt>(end - from);
      makeRoom();
      if (deflate(&z, Z_NO_FLUSH) != Z_OK || z.avail_in != 0) return false;
      from = end;
    }
    return true;
  };
  bool ok = true;
  size_t at = 0;
  for (size_t cut : cuts) {
    if (cut <= at || cut >= size) continue;
    if (!feed(at, cut)) {
      ok = false;
      break;
    }
    makeRoom();
    if (deflate(&z, Z_BLOCK) != Z_OK) {
      ok = false;
      break;
    }
    at = cut;
  }
  if (ok) ok = feed(at, size);
  if (ok) {
    z.next_in = nullptr;
    z.avail_in = 0;
    int status = Z_OK;
    while (status == Z_OK) {
      makeRoom();
      status = deflate(&z, Z_FINISH);
    }
    ok = status == Z_STREAM_END;
  }
  const size_t produced = z.total_out;
  deflateEnd(&z);
  if (!ok) {
    out.clear();
    return false;
  }
  out.resize(produced);
  out.shrink_to_fit();
  return true;
}

}  // namespace tv
