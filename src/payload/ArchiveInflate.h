// zlib streams of archive blocks (with the zlib header), both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "payload/ArchiveMemory.h"

namespace tv {

// A block never inflates to more than this. The builder's pieces are 4 MiB; the
// bound keeps a forged block (zlib reaches about 1,000 to 1) from taking the
// process's whole address space, and is reported like any other failure to grow
// the output.
inline constexpr size_t kMaxInflatedBlockSize = 64u * 1024u * 1024u;

// Inflates one whole zlib stream. The input is fed and the output written in
// pieces of 16 KiB; the output's capacity starts at one byte more than
// `sizeHint` (the size of the previous block), or without one at three times
// the input size plus 1,024 bytes but at most one byte more than the
// builder's piece size, and doubles as needed. False on a stream error, a stream that ends early, or an
// output beyond `limit`.
bool InflateArchiveBlock(const uint8_t* data, size_t size, WorkBuffer& out, size_t sizeHint = 0,
                         size_t limit = kMaxInflatedBlockSize);

// The same, with the stream arriving in pieces: a block read from a file is
// then never held packed beside its inflated bytes. Begin takes the whole
// stream's size (for the first capacity, as above), Feed each piece in order
// (bytes after the stream's end are ignored), Finish tells whether the stream
// ended. After a failed Feed the rest is ignored and Finish is false; out is
// then released.
class StreamingInflater {
 public:
  StreamingInflater();
  ~StreamingInflater();
  StreamingInflater(const StreamingInflater&) = delete;
  StreamingInflater& operator=(const StreamingInflater&) = delete;

  bool Begin(size_t size, WorkBuffer& out, size_t sizeHint = 0, size_t limit = kMaxInflatedBlockSize);
  // Called with the bytes inflated so far after every step of at most 16 KiB
  // of output: a caller that holds memory to a budget may wait there.
  using PaceFunction = void (*)(void* context, size_t produced);
  void SetPace(PaceFunction pace, void* context);
  bool Feed(const uint8_t* data, size_t size);
  // Bytes inflated so far.
  size_t Produced() const;
  bool Finish();

 private:
  struct State;
  State* state_;
};

// Compresses a piece into one zlib stream at the given level. Depends only on
// the bytes and the level, so packing the same files twice gives the same blocks.
bool DeflateArchiveBlock(const uint8_t* data, size_t size, int level, std::vector<uint8_t>& out);
// The same, ending a deflate block at each cut (offsets into data, ascending): a piece
// that mixes incompressible files with text compresses as well as the files would one by
// one, since each part gets block codes of its own. Stretches of evenly spread bytes
// (random or already compressed data) are stored instead of searched for matches that
// are not there; the rest comes out as zlib writes it at that level. The stream stays
// one zlib stream.
bool DeflateArchiveBlock(const uint8_t* data, size_t size, int level, std::span<const size_t> cuts,
                         std::vector<uint8_t>& out);

}  // namespace tv
