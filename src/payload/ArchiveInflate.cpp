#include "payload/ArchiveInflate.h"

#include <zlib.h>

#include <algorithm>

#include "payload/PayloadFormat.h"

namespace tv {

namespace {

constexpr size_t kInflatePiece = 16384;

}  // namespace

struct StreamingInflater::State {
  z_stream stream{};
  bool open = false;
  bool failed = false;
  bool ended = false;
  WorkBuffer* out = nullptr;
  size_t produced = 0;
  size_t limit = 0;
  PaceFunction pace = nullptr;
  void* paceContext = nullptr;
};

StreamingInflater::StreamingInflater() : state_(new State) {}

StreamingInflater::~StreamingInflater() {
  if (state_->open) inflateEnd(&state_->stream);
  delete state_;
}

void StreamingInflater::SetPace(PaceFunction pace, void* context) {
  state_->pace = pace;
  state_->paceContext = context;
}

bool StreamingInflater::Begin(size_t size, WorkBuffer& out, size_t sizeHint, size_t limit) {
  State& s = *state_;
  if (s.open) inflateEnd(&s.stream);
  const PaceFunction pace = s.pace;
  void* const paceContext = s.paceContext;
  s = State{};
  s.pace = pace;
  s.paceContext = paceContext;
  s.out = &out;
  s.limit = limit;
  out.Clear();
  if (size == 0 || inflateInit(&s.stream) != Z_OK) {
    s.failed = true;
    return false;
  }
  s.open = true;
  // One byte beyond the previous block's size: a block of the same size then
  // ends inside the buffer, without growing it. The first block starts at
  // three times its input plus 1,024 bytes, at most one byte beyond the
  // builder's piece size. A larger block doubles the buffer as it needs.
  size_t capacity = size > (limit - 1024) / 3 ? limit : size * 3 + 1024;
  capacity = sizeHint > 0 ? sizeHint + 1 : std::min(capacity, kArchivePieceSize + 1);
  capacity = std::min(capacity, limit);
  // Reserved, not sized: the size follows what is written, which is what a
  // buffer of pages holds.
  out.Reserve(capacity);
  return true;
}

bool StreamingInflater::Feed(const uint8_t* data, size_t size) {
  State& s = *state_;
  if (s.failed) return false;
  // Bytes after the stream's end are not looked at, as ever.
  if (size == 0 || s.ended) return true;
  WorkBuffer& out = *s.out;
  size_t consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (s.stream.avail_in == 0) {
      if (consumed == size) return true;  // the next piece continues
      const size_t piece = std::min(kInflatePiece, size - consumed);
      s.stream.next_in = const_cast<Bytef*>(data + consumed);
      s.stream.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    if (s.produced == out.Capacity()) {
      if (out.Capacity() >= s.limit) break;
      // Doubling stops once at the piece size: a builder's block then ends
      // inside the buffer, without a last doubling that would hold twice the
      // block for a moment and leave half of it unused.
      size_t grown = out.Capacity() * 2;
      if (out.Capacity() < kArchivePieceSize + 1 && grown > kArchivePieceSize + 1) grown = kArchivePieceSize + 1;
      out.Reserve(std::min(s.limit, grown));
    }
    const size_t room = std::min(kInflatePiece, out.Capacity() - s.produced);
    s.stream.next_out = out.Data() + s.produced;
    s.stream.avail_out = static_cast<uInt>(room);
    status = inflate(&s.stream, Z_NO_FLUSH);
    s.produced += room - s.stream.avail_out;
    out.Resize(s.produced);
    if (s.pace != nullptr && room != s.stream.avail_out) s.pace(s.paceContext, s.produced);
    if (status != Z_OK && status != Z_STREAM_END) {
      // Z_BUF_ERROR only means no progress was possible with this input or room.
      if (status != Z_BUF_ERROR) break;
      if (s.stream.avail_in != 0 && s.stream.avail_out != 0) break;
      status = Z_OK;
    }
  }
  if (status == Z_STREAM_END) {
    s.ended = true;
    return true;
  }
  s.failed = true;
  return false;
}

size_t StreamingInflater::Produced() const { return state_->produced; }

bool StreamingInflater::Finish() {
  State& s = *state_;
  if (s.open) {
    inflateEnd(&s.stream);
    s.open = false;
  }
  WorkBuffer& out = *s.out;
  if (s.failed || !s.ended) {
    out.Release();
    return false;
  }
  out.Resize(s.produced);
  // Doubling beyond the piece size may have left up to half the buffer unused;
  // it is kept while the block is read, beside the next one. A buffer within
  // the piece size is kept as it is: a copy would hold both for a moment, more
  // than the unused part saves.
  if (out.Capacity() > kArchivePieceSize + 1 && out.Capacity() - s.produced > out.Capacity() / 4) out.ShrinkToFit();
  return true;
}

bool InflateArchiveBlock(const uint8_t* data, size_t size, WorkBuffer& out, size_t sizeHint, size_t limit) {
  out.Clear();
  if (data == nullptr || size == 0) return false;
  StreamingInflater inflater;
  if (!inflater.Begin(size, out, sizeHint, limit)) return false;
  inflater.Feed(data, size);
  return inflater.Finish();
}

}  // namespace tv
