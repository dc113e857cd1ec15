#include "payload/ArchiveWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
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
  auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(data));
  record.readData = [bytes](uint64_t offset, uint8_t* out, size_t size) {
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
  for (const std::string* text : {&f.name, &f.label, &f.icon, &f.arguments, &f.destination,
                                  &f.workingFolder}) {
    if (!StorableText(*text)) {
      error = which + ": a text holds a NUL character";
      return false;
    }
  }
  if (record.dataSize < 0 || record.dataSize > kMaxRecordDataSize) {
    error = which + ": data size " + std::to_string(record.dataSize) + " is outside 0 to " +
            std::to_string(kMaxRecordDataSize);
    return false;
  }
  if (record.dataSize > 0 && !record.readData) {
    error = which + ": no data";
    return false;
  }
  return true;
}

// Produces the record stream piece by piece.
class StreamCutter {
 public:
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
      if (phase_ == Phase::kHead) {
        // The reader needs a length prefix whole inside one piece.
        if (pieceSize_ - piece.size() < 4) break;
        if (!headReady_) PrepareHead(record);
        const size_t take = std::min(head_.size() - headPos_, pieceSize_ - piece.size());
        piece.insert(piece.end(), head_.begin() + static_cast<ptrdiff_t>(headPos_),
                     head_.begin() + static_cast<ptrdiff_t>(headPos_ + take));
        headPos_ += take;
        if (headPos_ == head_.size()) {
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
        if (dataPos_ == static_cast<uint64_t>(record.dataSize)) {
          cuts.push_back(piece.size());
          phase_ = Phase::kChecksum;
          StoreU32(tail_, dataSum_.Value());
          tailPos_ = 0;
        }
      } else {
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
bool PackPiece(const std::vector<uint8_t>& piece, const std::vector<size_t>& cuts,
               const ArchiveWriteOptions& options, std::vector<uint8_t>& stored) {
  if (options.compress) {
    if (!DeflateArchiveBlock(piece.data(), piece.size(), options.level, cuts, stored)) return false;
  } else {
    stored = piece;
  }
  if (options.cipherKey != nullptr)
    stored = EncipherPayloadBlock(stored, std::span<const uint8_t>(options.cipherKey, kCipherKeySize));
  return true;
}

}  // namespace

bool WriteArchive(const std::vector<ArchiveRecord>& records, const ArchiveWriteOptions& options,
                  ArchiveOutput& output, std::string& error) {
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
    total += 4 + body;
    output.sizeList.push_back(static_cast<int32_t>(records[i].dataSize));
  }

  unsigned threads = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
  threads = std::clamp(threads, 1u, 64u);
  StreamCutter cutter(records, options.pieceSize);
  uint64_t done = 0;
  std::vector<std::vector<uint8_t>> pieces(threads);
  std::vector<std::vector<size_t>> cuts(threads);
  std::vector<std::vector<uint8_t>> stored(threads);
  while (!cutter.Done()) {
    size_t count = 0;
    for (; count < threads && !cutter.Done(); ++count) {
      if (!cutter.NextPiece(pieces[count], cuts[count], error)) return false;
      done += pieces[count].size();
    }
    std::vector<char> packed(count, 0);
    if (count == 1) {
      packed[0] = PackPiece(pieces[0], cuts[0], options, stored[0]);
    } else {
      std::vector<std::thread> workers;
      workers.reserve(count);
      size_t started = 0;
      for (; started < count; ++started) {
        try {
          workers.emplace_back(
              [&, started] { packed[started] = PackPiece(pieces[started], cuts[started], options, stored[started]); });
        } catch (const std::system_error&) {
          break;  // no more threads to be had: the rest are packed here
        }
      }
      for (size_t k = started; k < count; ++k) packed[k] = PackPiece(pieces[k], cuts[k], options, stored[k]);
      for (auto& worker : workers) worker.join();
    }
    for (size_t k = 0; k < count; ++k) {
      if (!packed[k] || stored[k].empty()) {
        error = "cannot compress the archive";
        return false;
      }
      if (output.bytes.size() + kArchiveBlockHeaderSize + stored[k].size() > kInt32Max) {
        error = "the archive outgrows 2 GiB";
        return false;
      }
      ByteSink header;
      header.I32(static_cast<int32_t>(stored[k].size()));
      header.U32(PayloadChecksum(stored[k].data(), static_cast<int64_t>(stored[k].size())));
      output.bytes.insert(output.bytes.end(), header.Data(), header.Data() + header.Size());
      output.bytes.insert(output.bytes.end(), stored[k].begin(), stored[k].end());
    }
    if (options.progress) options.progress(done, total);
  }
  output.checksum = PayloadChecksum(output.bytes.data(), static_cast<int64_t>(output.bytes.size()));
  return true;
}

}  // namespace tv
