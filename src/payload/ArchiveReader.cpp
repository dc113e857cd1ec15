#include "payload/ArchiveReader.h"

#include <algorithm>
#include <cstdio>

#include "payload/ArchiveChecksum.h"
#include "payload/ArchiveInflate.h"
#include "payload/Blowfish.h"
#include "payload/ByteCursor.h"
#include "payload/LanguageTextNumbers.h"

namespace tv {

namespace {

// The whole-archive checksum is taken in chunks of this size, so an archive
// kept in the file is never read into memory whole.
constexpr size_t kChecksumChunk = 1u << 20;

// No real record body is longer than the largest file plus its texts. A longer
// length prefix is forged and can never be taken; the reader then stops
// gathering instead of collecting the rest of the archive.
constexpr int64_t kMaxRecordBodySize = int64_t{kMaxRecordDataSize} + (int64_t{16} << 20);

// zlib never inflates a stream to more than about 1,032 times its size.
constexpr int64_t kMaxInflateRatio = 1032;

// A body this much longer than its data can still be gathered in one
// allocation; beyond, the buffer grows with the bytes that actually arrive.
constexpr int64_t kRecordFieldsAllowance = int64_t{64} << 10;

ArchiveResult ReadFailure(int64_t size, int64_t position) {
  ArchiveResult result;
  result.readFailed = true;
  result.readSize = size;
  result.readPosition = position;
  return result;
}

}  // namespace

std::string ArchiveReadFailureText(const ArchiveResult& result) {
  char text[128];
  std::snprintf(text, sizeof text, "Error code 2: failed to read archive data\r\nsize=%d pos=%d",
                static_cast<int>(result.readSize), static_cast<int>(result.readPosition));
  return text;
}

ArchiveLocation ArchiveInSection(int64_t payloadSize, int64_t archiveOffset) {
  return ArchiveLocation{archiveOffset, payloadSize - archiveOffset};
}

ArchiveLocation ArchiveInFile(int64_t fileSize, int64_t rawDataOffset, int64_t archiveOffset) {
  const int64_t start = rawDataOffset + archiveOffset;
  return ArchiveLocation{start, fileSize - start};
}

ArchiveResult CheckArchive(ArchiveSource& source, const ArchiveLocation& location,
                           const ArchiveFacts& facts, ArchiveEvents* events) {
  const int64_t size = facts.archiveSize;
  if (location.available != size || size < 0 || location.start < 0 ||
      location.start > source.Size() - size)
    return ArchiveResult::Corrupt(CorruptionCode::kArchiveLength);
  if (events != nullptr) {
    events->ShowStatus(langtext::kCheckingArchive);
    events->SetProgress(kProgressCheckingArchive);
  }
  WorkBuffer scratch;
  ChecksumAccumulator sum;
  for (int64_t done = 0; done < size;) {
    const size_t chunk = static_cast<size_t>(std::min<int64_t>(kChecksumChunk, size - done));
    const uint8_t* bytes = source.Read(location.start + done, chunk, scratch);
    if (bytes == nullptr) return ReadFailure(size, location.start);
    sum.Add(bytes, chunk);
    done += static_cast<int64_t>(chunk);
  }
  if (sum.Value() != facts.archiveChecksum)
    return ArchiveResult::Corrupt(CorruptionCode::kArchiveChecksum);
  if (events != nullptr) {
    events->ShowStatus(langtext::kFinishing);
    events->SetProgress(kProgressArchiveChecked);
  }
  return ArchiveResult{};
}

ArchiveReader::ArchiveReader(ArchiveSource& source, int64_t start, const ArchiveFacts& facts,
                             const ArchiveOptions& options, ArchiveEvents* events)
    : source_(source),
      position_(start),
      remaining_(std::max<int64_t>(facts.archiveSize, 0)),
      facts_(facts),
      options_(options),
      events_(events) {
  facts_.recordCount = std::max(facts_.recordCount, 0);
}

void ArchiveReader::ReleaseFinishedRecord() {
  held_.Release();
  if (gatherLength_ < 0) gather_.Release();
}

ArchiveResult ArchiveReader::Next(FileRecord& record) {
  record = FileRecord{};
  if (!failure_.Ok()) return failure_;
  if (AtEnd()) return ArchiveResult{};
  ReleaseFinishedRecord();
  std::span<const uint8_t> body;
  while (!TryTakeRecord(body)) {
    ArchiveResult result = ReadBlock();
    if (!result.Ok()) return failure_ = result;
  }
  if (events_ != nullptr)
    events_->SetProgress(kProgressFirstRecord +
                         static_cast<int>(int64_t{kProgressRecordSpan} * index_ / facts_.recordCount));
  const size_t i = static_cast<size_t>(index_);
  const int32_t dataSize = i < facts_.sizeList.size() ? facts_.sizeList[i] : -1;
  const CorruptionCode code = ParseFileRecord(body, dataSize, record);
  if (code != CorruptionCode::kNone) {
    record = FileRecord{};
    return failure_ = ArchiveResult::Corrupt(code);
  }
  if (events_ != nullptr) events_->PumpMessages();
  ++index_;
  return ArchiveResult{};
}

bool ArchiveReader::TryTakeRecord(std::span<const uint8_t>& body) {
  auto releaseBlockIfRead = [this] {
    if (blockPos_ == block_.Size()) {
      block_.Release();
      blockPos_ = 0;
    }
  };
  if (gatherLength_ >= 0) {
    const size_t want = static_cast<size_t>(gatherLength_) - gather_.Size();
    const size_t take = std::min(want, block_.Size() - blockPos_);
    if (gather_.Capacity() < gather_.Size() + take) {
      // Grow with the bytes that arrive, never past the announced length.
      const size_t grown = std::max(gather_.Size() + take, gather_.Capacity() * 2);
      gather_.Reserve(std::min(grown, static_cast<size_t>(gatherLength_)));
    }
    if (take > 0) gather_.Append(block_.Data() + blockPos_, take);
    blockPos_ += take;
    releaseBlockIfRead();
    if (gather_.Size() < static_cast<size_t>(gatherLength_)) return false;
    body = std::span<const uint8_t>(gather_.Data(), gather_.Size());
    gatherLength_ = -1;
    return true;
  }
  if (stuck_) return false;
  releaseBlockIfRead();
  const size_t unread = block_.Size() - blockPos_;
  if (unread == 0) return false;
  if (unread < 4) {
    stuck_ = true;
    return false;
  }
  const int32_t length = static_cast<int32_t>(LoadU32(block_.Data() + blockPos_));
  if (length < 0 || length > kMaxRecordBodySize) {
    stuck_ = true;
    return false;
  }
  if (static_cast<size_t>(length) <= unread - 4) {
    body = std::span<const uint8_t>(block_.Data() + blockPos_ + 4, static_cast<size_t>(length));
    blockPos_ += 4 + static_cast<size_t>(length);
    if (blockPos_ == block_.Size()) {
      // The block is done, but the record still points into it until the next call.
      held_.Swap(block_);
      block_.Release();
      blockPos_ = 0;
    }
    return true;
  }
  // The body continues in later blocks. If even the most the rest of the
  // archive can inflate to cannot complete it, it can never be taken.
  const int64_t missing = int64_t{length} - static_cast<int64_t>(unread - 4);
  const int64_t mostToCome = options_.compressed ? remaining_ * kMaxInflateRatio : remaining_;
  if (missing > mostToCome) {
    stuck_ = true;
    return false;
  }
  // Gather it, letting each block go once read.
  blockPos_ += 4;
  gatherLength_ = length;
  const size_t i = static_cast<size_t>(index_);
  const int64_t expected =
      (i < facts_.sizeList.size() ? std::max(facts_.sizeList[i], 0) : 0) + kRecordFieldsAllowance;
  gather_.Clear();
  gather_.Reserve(static_cast<size_t>(std::min<int64_t>(length, expected)));
  return TryTakeRecord(body);
}

ArchiveResult ArchiveReader::ReadBlock() {
  if (events_ != nullptr) events_->ShowStatus(langtext::kReadingInstallationData);
  // A block needs its whole 8-byte header, and its packed bytes must lie inside
  // what remains of the archive after that header: a packed size equal to those
  // bytes is the last block, one more would read past the archive.
  if (remaining_ < static_cast<int64_t>(kArchiveBlockHeaderSize))
    return ArchiveResult::Corrupt(CorruptionCode::kBlockTooLarge);
  const uint8_t* header = source_.Read(position_, kArchiveBlockHeaderSize, scratch_);
  if (header == nullptr) return ReadFailure(facts_.archiveSize, position_);
  const int32_t packed = static_cast<int32_t>(LoadU32(header));
  const uint32_t checksum = LoadU32(header + 4);
  if (packed < 1) return ArchiveResult::Corrupt(CorruptionCode::kBlockTooSmall);
  if (packed > remaining_ - static_cast<int64_t>(kArchiveBlockHeaderSize))
    return ArchiveResult::Corrupt(CorruptionCode::kBlockTooLarge);
  const int64_t dataPosition = position_ + static_cast<int64_t>(kArchiveBlockHeaderSize);
  const uint8_t* stored = source_.Read(dataPosition, static_cast<size_t>(packed), scratch_);
  if (stored == nullptr) return ReadFailure(facts_.archiveSize, dataPosition);
  if (PayloadChecksum(stored, packed) != checksum)
    return ArchiveResult::Corrupt(CorruptionCode::kBlockChecksum);
  position_ = dataPosition + packed;
  remaining_ -= static_cast<int64_t>(kArchiveBlockHeaderSize) + packed;

  const uint8_t* plain = stored;
  size_t plainSize = static_cast<size_t>(packed);
  std::vector<uint8_t> deciphered;
  size_t decipheredCapacity = 0;
  if (options_.cipherKey != nullptr) {
    deciphered.assign(stored, stored + packed);
    decipheredCapacity = deciphered.capacity();
    memory_.Acquire(decipheredCapacity);
    scratch_.Release();
    // A block that fails the cipher's length tests comes back empty; compressed,
    // it then fails to inflate.
    if (!cipher_) cipher_.emplace(std::span<const uint8_t>(options_.cipherKey, kCipherKeySize));
    DecipherPayloadBlock(deciphered, *cipher_);
    plain = deciphered.data();
    plainSize = deciphered.size();
  }
  WorkBuffer piece(&memory_);
  bool inflated = true;
  if (options_.compressed)
    inflated = InflateArchiveBlock(plain, plainSize, piece, lastBlockSize_);
  else
    piece.Assign(plain, plainSize);
  deciphered = std::vector<uint8_t>();
  memory_.Release(decipheredCapacity);
  scratch_.Release();
  if (!inflated) return ArchiveResult::Corrupt(CorruptionCode::kBlockInflate);
  lastBlockSize_ = piece.Size();
  // An empty piece is not queued; a stuck reader only checks the blocks.
  if (piece.Empty() || stuck_) return ArchiveResult{};
  block_.Swap(piece);
  blockPos_ = 0;
  return ArchiveResult{};
}

ArchiveResult ArchiveReader::Finish() {
  if (!failure_.Ok()) return failure_;
  ReleaseFinishedRecord();
  ArchiveResult result;
  if (remaining_ != 0)
    result = ArchiveResult::Corrupt(CorruptionCode::kArchiveBytesLeft);
  else if (blockPos_ < block_.Size() || gatherLength_ >= 0 || stuck_ || !AtEnd())
    result = ArchiveResult::Corrupt(CorruptionCode::kRecordBytesLeft);
  block_.Release();
  gather_.Release();
  blockPos_ = 0;
  gatherLength_ = -1;
  if (!result.Ok()) return failure_ = result;
  if (events_ != nullptr) events_->SetProgress(kProgressArchiveRead);
  return result;
}

}  // namespace tv
