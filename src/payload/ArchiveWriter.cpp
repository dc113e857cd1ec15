/*
 * Lays the file records out as one byte stream, cuts it into pieces, and stores each piece as a
 * block behind its packed size and checksum. WriteArchive checks the records first; then the
 * calling thread cuts pieces with StreamCutter and writes finished blocks, while worker threads
 * pack pieces through PackPiece. A queue of slots under one mutex keeps the stream order: pieces
 * may finish packing in any order, but only the front slot is written. So readData, the sink and
 * the progress callback run on the calling thread, while a custom compressor may be called from
 * several workers at once.
 */
#include "payload/ArchiveWriter.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "payload/ArchiveChecksum.h"
#include "payload/ArchiveInflate.h"
#include "payload/Blowfish.h"
#include "payload/ByteSink.h"

namespace tv {

ArchiveRecord MakeArchiveRecord(FileRecordFields fields, std::vector<uint8_t> data) {
  ArchiveRecord record;
  record.fields = std::move(fields);
  record.dataSize = static_cast<int64_t>(data.size());
  // The bytes are shared, so copying the callback copies a pointer and the data lives as long as
  // the last copy.
  auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(data));
  record.readData = [bytes](uint64_t offset, uint8_t* out, size_t size) {
    // Compared by subtraction, so a large offset plus size cannot wrap: of 10 bytes, offset 8 with
    // size 3 is refused because 3 > 2.
    if (offset > bytes->size() || size > bytes->size() - offset) return false;
    std::memcpy(out, bytes->data() + offset, size);
    return true;
  };
  return record;
}

namespace {

bool StorableText(const std::string& text) { return text.find('\0') == std::string::npos; }

bool CheckFields(const ArchiveRecord& record, size_t index, std::string& error) {
  const FileRecordFields& f = record.fields;
  const std::string which = "file record " + std::to_string(index + 1) + " (\"" + f.name + "\")";
  if (f.name.empty()) {
    error = "file record " + std::to_string(index + 1) + " has an empty name";
    return false;
  }
  for (const std::string* text : {&f.name, &f.label, &f.icon, &f.arguments, &f.destination, &f.workingFolder}) {
    if (!StorableText(*text)) {
      error = which + ": a text holds a NUL character";
      return false;
    }
  }
  // WriteArchive and StreamCutter cast dataSize to unsigned and to int32, which relies on this
  // range.
  if (record.dataSize < 0 || record.dataSize > kMaxRecordDataSize) {
    error = which + ": data size " + std::to_string(record.dataSize) + " is outside 0 to " +
            std::to_string(kMaxRecordDataSize);
    return false;
  }
  // An empty file may come without readData, since the cutter calls it only for a positive number
  // of bytes.
  if (record.dataSize > 0 && !record.readData) {
    error = which + ": no data";
    return false;
  }
  return true;
}

// Produces the record stream piece by piece.
class StreamCutter {
 public:
  // The minimum of 8 guarantees progress: in a piece of under 4 bytes no length prefix would fit,
  // and NextPiece would return empty pieces forever. The records are held by reference and must
  // outlive the cutter.
  StreamCutter(const std::vector<ArchiveRecord>& records, size_t pieceSize)
      : records_(records), pieceSize_(std::max<size_t>(pieceSize, 8)) {}

  bool Done() const { return index_ >= records_.size(); }

  // Fills the next piece and the offsets in it where a file's data begins or ends; false
  // with a message when a file cannot be read.
  bool NextPiece(std::vector<uint8_t>& piece, std::vector<size_t>& cuts, std::string& error) {
    piece.clear();
    cuts.clear();
    piece.reserve(pieceSize_);
    while (!Done() && piece.size() < pieceSize_) {
      const ArchiveRecord& record = records_[index_];
      // A piece may end up to 3 bytes short here: with a piece size of 100 and 97 bytes filled,
      // the next record's prefix opens the following piece.
      if (phase_ == Phase::kHead) {
        // The reader needs a length prefix whole inside one piece.
        if (pieceSize_ - piece.size() < 4) break;
        // Built once per record; a head longer than the room left continues from headPos_ in the
        // next piece.
        if (!headReady_) PrepareHead(record);
        const size_t take = std::min(head_.size() - headPos_, pieceSize_ - piece.size());
        piece.insert(piece.end(), head_.begin() + static_cast<ptrdiff_t>(headPos_),
                     head_.begin() + static_cast<ptrdiff_t>(headPos_ + take));
        headPos_ += take;
        if (headPos_ == head_.size()) {
          // Cuts can repeat or equal the piece's size: an empty file puts its begin and end at the
          // same offset when the piece still has room.
          cuts.push_back(piece.size());
          phase_ = Phase::kData;
          dataPos_ = 0;
          dataSum_ = ChecksumAccumulator();
        }
      } else if (phase_ == Phase::kData) {
        const uint64_t left = static_cast<uint64_t>(record.dataSize) - dataPos_;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(left, pieceSize_ - piece.size()));
        if (take > 0) {
          const size_t at = piece.size();
          piece.resize(at + take);
          if (!record.readData(dataPos_, piece.data() + at, take)) {
            error = "cannot read the data of \"" + record.fields.name + "\"";
            return false;
          }
          dataSum_.Add(piece.data() + at, take);
          dataPos_ += take;
        }
        // Tested even when nothing was taken, so that an empty file moves on to its checksum.
        if (dataPos_ == static_cast<uint64_t>(record.dataSize)) {
          cuts.push_back(piece.size());
          phase_ = Phase::kChecksum;
          StoreU32(tail_, dataSum_.Value());
          tailPos_ = 0;
        }
      } else {
        // Unlike the length prefix, the checksum may be split: with 1 byte of room, its other 3
        // bytes open the next piece.
        const size_t take = std::min<size_t>(4 - tailPos_, pieceSize_ - piece.size());
        piece.insert(piece.end(), tail_ + tailPos_, tail_ + tailPos_ + take);
        tailPos_ += take;
        if (tailPos_ == 4) {
          phase_ = Phase::kHead;
          headReady_ = false;
          ++index_;
        }
      }
    }
    return true;
  }

 private:
  enum class Phase { kHead, kData, kChecksum };

  void PrepareHead(const ArchiveRecord& record) {
    ByteSink fields;
    AppendFileRecordFields(fields, record.fields);
    // The body counts fields, data and the 4-byte data checksum, but not the prefix: 50 bytes of
    // fields and 1000 of data give 1054. WriteArchive has already refused bodies beyond int32.
    const uint64_t body = fields.Size() + static_cast<uint64_t>(record.dataSize) + 4;
    ByteSink head;
    head.I32(static_cast<int32_t>(body));
    head.Bytes(fields.Data(), fields.Size());
    head_ = head.Take();
    headPos_ = 0;
    headReady_ = true;
  }

  const std::vector<ArchiveRecord>& records_;
  size_t pieceSize_;
  size_t index_ = 0;
  Phase phase_ = Phase::kHead;
  std::vector<uint8_t> head_;
  size_t headPos_ = 0;
  bool headReady_ = false;
  uint64_t dataPos_ = 0;
  ChecksumAccumulator dataSum_;
  uint8_t tail_[4] = {};
  size_t tailPos_ = 0;
};

// Turns one piece into the stored bytes of its block.
bool PackPiece(const std::vector<uint8_t>& piece, const std::vector<size_t>& cuts, const ArchiveWriteOptions& options,
               std::vector<uint8_t>& stored) {
  if (options.compress) {
    const bool packed = options.compressor
                            ? options.compressor(piece.data(), piece.size(), cuts, stored)
                            : DeflateArchiveBlock(piece.data(), piece.size(), options.level, cuts, stored);
    if (!packed) return false;
  } else {
    stored = piece;
  }
  // Enciphering comes last because the reader deciphers a block before inflating it.
  if (options.cipherKey != nullptr)
    stored = EncipherPayloadBlock(stored, std::span<const uint8_t>(options.cipherKey, kCipherKeySize));
  return true;
}

}  // namespace

bool WriteArchive(const std::vector<ArchiveRecord>& records, const ArchiveWriteOptions& options, ArchiveOutput& output,
                  std::string& error) {
  // After a failure the output may be partly filled and the sink may already have received blocks;
  // the checksum is set only on success.
  output = ArchiveOutput{};
  error.clear();
  constexpr uint64_t kInt32Max = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  if (records.size() > kInt32Max) {
    error = "too many file records";
    return false;
  }
  uint64_t total = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!CheckFields(records[i], i, error)) return false;
    ByteSink fields;
    AppendFileRecordFields(fields, records[i].fields);
    const uint64_t body = fields.Size() + static_cast<uint64_t>(records[i].dataSize) + 4;
    if (body > kInt32Max) {
      error = "file record \"" + records[i].fields.name + "\" is too large for the archive";
      return false;
    }
    // The prefix is added here, so the total equals the sum of all piece sizes and progress ends
    // at done == total.
    total += 4 + body;
    output.sizeList.push_back(static_cast<int32_t>(records[i].dataSize));
  }

  // hardware_concurrency may return 0, which the clamp turns into one thread.
  unsigned threads = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
  threads = std::clamp(threads, 1u, 64u);
  // Pieces read but not yet written: enough for every worker to have one and
  // the reader to be one ahead.
  const size_t window = size_t{threads} + 1;

  struct Slot {
    std::vector<uint8_t> piece;  // given back once packed: only its size is needed after
    size_t pieceSize = 0;
    std::vector<size_t> cuts;
    std::vector<uint8_t> stored;
    bool taken = false;
    bool packed = false;
    bool ok = false;
  };
  std::mutex mutex;
  std::condition_variable changed;
  // A deque, because adding at the back and removing at the front leave references to other
  // elements valid: a worker keeps its Slot pointer while the mutex is released.
  std::deque<Slot> slots;  // in stream order, the oldest first
  bool readingDone = false;

  // A packed piece waits for its turn to be written with its stored bytes
  // alone.
  auto releasePiece = [](Slot& slot) {
    slot.pieceSize = slot.piece.size();
    // Swapping with an empty vector frees the memory, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(slot.piece);
    std::vector<size_t>().swap(slot.cuts);
  };
  // Each worker packs the oldest piece no one has taken.
  auto work = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      Slot* slot = nullptr;
      changed.wait(lock, [&] {
        // Untaken slots are looked for before readingDone, so a worker leaves only when there is
        // nothing left to take.
        for (Slot& s : slots)
          if (!s.taken) {
            slot = &s;
            return true;
          }
        return readingDone;
      });
      if (slot == nullptr) return;
      // Marked under the lock, so no other worker picks this slot during the unlocked packing.
      slot->taken = true;
      lock.unlock();
      const bool ok = PackPiece(slot->piece, slot->cuts, options, slot->stored);
      releasePiece(*slot);
      lock.lock();
      slot->ok = ok;
      // Only now may the writer move the slot away; the worker must not touch it afterwards.
      slot->packed = true;
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned k = 0; k < threads; ++k) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads to be had: the ones started do the work
    }
  }
  // Must be called without the mutex held, as it locks it and then joins. Pieces being packed are
  // finished first; untaken ones are dropped.
  auto stopWorkers = [&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      readingDone = true;
      for (Slot& s : slots) s.taken = true;  // nothing more is started
    }
    changed.notify_all();
    for (auto& worker : workers) worker.join();
    workers.clear();
  };

  ChecksumAccumulator sum;
  uint64_t done = 0;
  auto emit = [&](const uint8_t* data, size_t size) {
    // The archive checksum covers block headers as well as stored bytes, in the order written.
    sum.Add(data, size);
    output.size += static_cast<int64_t>(size);
    if (options.sink) return options.sink(data, size);
    output.bytes.insert(output.bytes.end(), data, data + size);
    return true;
  };
  // Writes the oldest piece once it is packed; false with the error set.
  auto writeOldest = [&](std::unique_lock<std::mutex>& lock) {
    changed.wait(lock, [&] { return slots.front().packed; });
    // Moved out under the lock, so the slow writing below can run while workers take and finish
    // other slots.
    Slot slot = std::move(slots.front());
    slots.pop_front();
    lock.unlock();
    changed.notify_all();
    bool ok = true;
    // An empty block counts as a failure too: the reader rejects a packed size below 1.
    if (!slot.ok || slot.stored.empty()) {
      error = "cannot compress the archive";
      ok = false;
    } else if (static_cast<uint64_t>(output.size) + kArchiveBlockHeaderSize + slot.stored.size() > kInt32Max) {
      error = "the archive outgrows 2 GiB";
      ok = false;
    } else {
      ByteSink header;
      header.I32(static_cast<int32_t>(slot.stored.size()));
      // Taken over the stored bytes, so the reader can check a block before deciphering it.
      header.U32(PayloadChecksum(slot.stored.data(), static_cast<int64_t>(slot.stored.size())));
      if (!emit(header.Data(), header.Size()) || !emit(slot.stored.data(), slot.stored.size())) {
        error = "cannot write the archive";
        ok = false;
      }
      done += slot.pieceSize;
      if (ok && options.progress) options.progress(done, total);
    }
    lock.lock();
    return ok;
  };

  StreamCutter cutter(records, options.pieceSize);
  bool ok = true;
  while (ok && !cutter.Done()) {
    Slot slot;
    if (!cutter.NextPiece(slot.piece, slot.cuts, error)) {
      ok = false;
      break;
    }
    std::unique_lock<std::mutex> lock(mutex);
    if (workers.empty()) {
      // No worker could be started: this thread packs.
      slot.ok = PackPiece(slot.piece, slot.cuts, options, slot.stored);
      releasePiece(slot);
      slot.taken = slot.packed = true;
    }
    slots.push_back(std::move(slot));
    // The loop below writes whatever is ready at the front, but waits only when the window is
    // full: with 4 workers, at the fifth queued slot. This bounds the memory held by pieces.
    changed.notify_all();
    while (ok && !slots.empty() && (slots.size() >= window || slots.front().packed)) ok = writeOldest(lock);
  }
  if (ok) {
    std::unique_lock<std::mutex> lock(mutex);
    while (ok && !slots.empty()) ok = writeOldest(lock);
  }
  stopWorkers();
  if (!ok) return false;
  output.checksum = sum.Value();
  return true;
}

}  // namespace tv
