#include "payload/ArchiveReader.h"

#include <algorithm>
#include <cstring>

#include "lib/text/FormatInto.h"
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

// The texts of a record are short; a record spanning blocks has at most this
// much of its body gathered (its fields), the rest streams.
constexpr int64_t kMaxGatheredFields = int64_t{16} << 20;

// No real record body is longer than the largest file plus its texts. A longer
// length prefix is forged and can never be taken.
constexpr int64_t kMaxRecordBodySize = int64_t{kMaxRecordDataSize} + kMaxGatheredFields;

// A block's packed bytes are read this much at a time.
constexpr int64_t kBlockReadChunk = 128 * 1024;

// The block being installed and the next one, loaded ahead, hold at most this
// much together: the front of the current block is given back as its records
// are installed, and the next one is inflated only as far as that leaves room.
// A block waited for is loaded whatever the room.
constexpr size_t kBlocksBudget = kArchivePieceSize + 512 * 1024;

// A record's data streams in pieces of at most this much, so that the block
// they come from is given back (and the next one inflated) as they are
// written.
constexpr size_t kMostStreamPiece = 1024 * 1024;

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
  FormatInto(text, sizeof text, "Error code 2: failed to read archive data\r\nsize=%d pos=%d",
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

ArchiveResult CheckArchive(ArchiveSource& source, const ArchiveLocation& location, const ArchiveFacts& facts,
                           ArchiveEvents* events) {
  const int64_t size = facts.archiveSize;
  if (location.available != size || size < 0 || location.start < 0 || location.start > source.Size() - size)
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
  if (sum.Value() != facts.archiveChecksum) return ArchiveResult::Corrupt(CorruptionCode::kArchiveChecksum);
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

// A worker paused for room is let go before the worker is ended.
ArchiveReader::~ArchiveReader() { StopPacing(); }

void ArchiveReader::GiveBackReadBytes() {
  block_.DiscardBefore(blockPos_);
  NoteHeldBytes();
}

void ArchiveReader::WakePacedWorker() {
  if (workerPaused_.load()) roomMade_.Give();
}

void ArchiveReader::StopPacing() {
  stopPacing_.store(true);
  WakePacedWorker();
}

void ArchiveReader::NoteHeldBytes() {
  heldBytes_.store(block_.HeldBytes() + held_.HeldBytes());
  WakePacedWorker();
}

void ArchiveReader::PaceLoading(size_t loaded) {
  auto roomLeft = [&] {
    return waitedFor_.load() || stopPacing_.load() || loaded + heldBytes_.load() <= kBlocksBudget;
  };
  if (!next_.paced || !roomMade_.Ready()) return;
  // The pause is announced before the room is looked at once more: a reader
  // that makes room after that look sees the announcement and gives the
  // signal, which a later Wait still finds.
  while (!roomLeft()) {
    workerPaused_.store(true);
    if (roomLeft()) break;
    roomMade_.Wait();
  }
  workerPaused_.store(false);
}

void ArchiveReader::ReleaseFinishedRecord() {
  held_.Release();
  if (gatherLength_ < 0) {
    gather_.Release();
    gatherPos_ = 0;
  }
}

ArchiveResult ArchiveReader::Next(FileRecord& record) {
  record = FileRecord{};
  if (!failure_.Ok()) return failure_;
  if (!DrainStream()) return failure_;
  if (AtEnd()) return ArchiveResult{};
  ReleaseFinishedRecord();
  // The last record is installed: the block before the read position is done.
  GiveBackReadBytes();
  std::span<const uint8_t> body;
  bool fieldsOnly = false;
  while (!TryTakeRecord(body, fieldsOnly)) {
    ArchiveResult result = ReadBlock();
    if (!result.Ok()) return failure_ = result;
  }
  if (events_ != nullptr)
    events_->SetProgress(kProgressFirstRecord +
                         static_cast<int>(int64_t{kProgressRecordSpan} * index_ / facts_.recordCount));
  const size_t i = static_cast<size_t>(index_);
  const int32_t dataSize = i < facts_.sizeList.size() ? facts_.sizeList[i] : -1;
  CorruptionCode code = CorruptionCode::kNone;
  if (fieldsOnly) {
    size_t dataOffset = 0;
    code = ParseFileRecordFields(body, dataSize, record, dataOffset);
    // A body shorter than its data and checksum: the data cannot be checked.
    if (code == CorruptionCode::kNone && extraLeft_ < 0) code = CorruptionCode::kRecordChecksum;
    if (code == CorruptionCode::kNone) BeginStream(record, dataOffset);
  } else {
    code = ParseFileRecord(body, dataSize, record);
  }
  if (code != CorruptionCode::kNone) {
    failure_ = ArchiveResult::Corrupt(code);
    if (code == CorruptionCode::kBadRecordName) {
      failure_.recordIndex = index_;
      failure_.recordName = std::string(record.name);
    }
    record = FileRecord{};
    return failure_;
  }
  ++index_;
  return ArchiveResult{};
}

void ArchiveReader::BeginStream(FileRecord& record, size_t dataOffset) {
  // The gathered bytes after the fields are the data's first bytes, and as
  // many bytes follow the data checksum (a body longer than its fields, data
  // and checksum keeps the rest unread, as a record within one block does).
  gatherPos_ = dataOffset;
  extraLeft_ += static_cast<int64_t>(gather_.Size() - dataOffset);
  dataLeft_ = record.dataSize;
  dataSum_ = ChecksumAccumulator();
  sumHave_ = 0;
  streaming_ = true;
  record.data = nullptr;
  record.stream = this;
}

bool ArchiveReader::TakeBodyBytes(size_t most, std::span<const uint8_t>& bytes) {
  bytes = {};
  if (most == 0) return true;
  if (gatherPos_ < gather_.Size()) {
    const size_t take = std::min(most, gather_.Size() - gatherPos_);
    bytes = std::span<const uint8_t>(gather_.Data() + gatherPos_, take);
    gatherPos_ += take;
    return true;
  }
  while (blockPos_ == block_.Size()) {
    block_.Release();
    blockPos_ = 0;
    ArchiveResult result = ReadBlock();
    if (!result.Ok()) {
      failure_ = result;
      return false;
    }
  }
  const size_t take = std::min(most, block_.Size() - blockPos_);
  bytes = std::span<const uint8_t>(block_.Data() + blockPos_, take);
  blockPos_ += take;
  return true;
}

bool ArchiveReader::NextPiece(std::span<const uint8_t>& piece) {
  piece = {};
  if (!failure_.Ok()) return false;
  if (!streaming_) return true;
  // The previous piece is written.
  GiveBackReadBytes();
  if (dataLeft_ > 0) {
    if (!TakeBodyBytes(static_cast<size_t>(std::min<int64_t>(dataLeft_, kMostStreamPiece)), piece)) return false;
    dataSum_.Add(piece.data(), piece.size());
    dataLeft_ -= static_cast<int64_t>(piece.size());
    return true;
  }
  while (sumHave_ < sizeof sumBytes_) {
    std::span<const uint8_t> bytes;
    if (!TakeBodyBytes(sizeof sumBytes_ - sumHave_, bytes)) return false;
    std::memcpy(sumBytes_ + sumHave_, bytes.data(), bytes.size());
    sumHave_ += bytes.size();
  }
  while (extraLeft_ > 0) {
    std::span<const uint8_t> bytes;
    if (!TakeBodyBytes(static_cast<size_t>(extraLeft_), bytes)) return false;
    extraLeft_ -= static_cast<int64_t>(bytes.size());
  }
  streaming_ = false;
  if (dataSum_.Value() != LoadU32(sumBytes_)) {
    failure_ = ArchiveResult::Corrupt(CorruptionCode::kRecordChecksum);
    return false;
  }
  return true;
}

bool ArchiveReader::DrainStream() {
  std::span<const uint8_t> piece;
  while (streaming_)
    if (!NextPiece(piece)) return false;
  return true;
}

bool ArchiveReader::TryTakeRecord(std::span<const uint8_t>& body, bool& fieldsOnly) {
  fieldsOnly = false;
  auto releaseBlockIfRead = [this] {
    if (blockPos_ == block_.Size()) {
      block_.Release();
      blockPos_ = 0;
    }
  };
  if (gatherLength_ >= 0) {
    const size_t want = static_cast<size_t>(gatherLength_) - gather_.Size();
    const size_t take = std::min(want, block_.Size() - blockPos_);
    if (take > 0) {
      // Grown by doubling as the blocks deliver, up to the length: a forged
      // length then costs no more memory than the archive really holds.
      const size_t need = gather_.Size() + take;
      if (need > gather_.Capacity())
        gather_.Reserve(std::min(static_cast<size_t>(gatherLength_), std::max(need, 2 * gather_.Capacity())));
      gather_.Append(block_.Data() + blockPos_, take);
    }
    blockPos_ += take;
    releaseBlockIfRead();
    if (gather_.Size() < static_cast<size_t>(gatherLength_)) return false;
    body = std::span<const uint8_t>(gather_.Data(), gather_.Size());
    fieldsOnly = gatherFields_;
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
  // The body continues in later blocks: its fields are gathered, and its data
  // streams from the blocks as they come. What is gathered is known from the
  // size list: the body less the data and its checksum. A body that cannot
  // hold them has its first bytes gathered instead, which is enough to tell
  // which fault it has.
  blockPos_ += 4;
  const size_t i = static_cast<size_t>(index_);
  const int64_t dataSize = i < facts_.sizeList.size() ? facts_.sizeList[i] : -1;
  const int64_t fieldsLength = int64_t{length} - dataSize - 4;
  const bool sizeKnown = dataSize >= 0 && dataSize <= kMaxRecordDataSize;
  int64_t gathered = sizeKnown && fieldsLength >= 0 ? fieldsLength : int64_t{length};
  gathered = std::min(gathered, kMaxGatheredFields);
  extraLeft_ = sizeKnown ? fieldsLength - gathered : 0;
  gatherFields_ = true;
  gatherLength_ = gathered;
  gatherPos_ = 0;
  gather_.Clear();
  return TryTakeRecord(body, fieldsOnly);
}

void ArchiveReader::LoadNextBlock() {
  NextBlock& n = next_;
  n.loaded = true;
  n.result = ArchiveResult{};
  // A block needs its whole 8-byte header, and its packed bytes must lie inside
  // what remains of the archive after that header: a packed size equal to those
  // bytes is the last block, one more would read past the archive.
  if (n.remaining < static_cast<int64_t>(kArchiveBlockHeaderSize)) {
    n.result = ArchiveResult::Corrupt(CorruptionCode::kBlockTooLarge);
    return;
  }
  const uint8_t* header = source_.Read(n.position, kArchiveBlockHeaderSize, n.scratch);
  if (header == nullptr) {
    n.result = ReadFailure(facts_.archiveSize, n.position);
    return;
  }
  const int32_t packed = static_cast<int32_t>(LoadU32(header));
  const uint32_t checksum = LoadU32(header + 4);
  if (packed < 1) {
    n.result = ArchiveResult::Corrupt(CorruptionCode::kBlockTooSmall);
    return;
  }
  if (packed > n.remaining - static_cast<int64_t>(kArchiveBlockHeaderSize)) {
    n.result = ArchiveResult::Corrupt(CorruptionCode::kBlockTooLarge);
    return;
  }
  const int64_t dataPosition = n.position + static_cast<int64_t>(kArchiveBlockHeaderSize);
  if (options_.cipherKey == nullptr) {
    LoadPlainBlock(dataPosition, packed, checksum);
    return;
  }
  const uint8_t* stored = source_.Read(dataPosition, static_cast<size_t>(packed), n.scratch);
  if (stored == nullptr) {
    n.result = ReadFailure(facts_.archiveSize, dataPosition);
    return;
  }
  if (PayloadChecksum(stored, packed) != checksum) {
    n.result = ArchiveResult::Corrupt(CorruptionCode::kBlockChecksum);
    return;
  }
  n.position = dataPosition + packed;
  n.remaining -= static_cast<int64_t>(kArchiveBlockHeaderSize) + packed;

  // The cipher works on the whole block, so an enciphered block is read
  // whole and deciphered in a copy before it is inflated.
  std::vector<uint8_t> deciphered(stored, stored + packed);
  const size_t decipheredCapacity = deciphered.capacity();
  memory_.Acquire(decipheredCapacity);
  n.scratch.Release();
  // A block that fails the cipher's length tests comes back empty; compressed,
  // it then fails to inflate.
  if (!cipher_) cipher_.emplace(std::span<const uint8_t>(options_.cipherKey, kCipherKeySize));
  DecipherPayloadBlock(deciphered, *cipher_);
  bool inflated = true;
  if (options_.compressed) inflated = InflateArchiveBlock(deciphered.data(), deciphered.size(), n.piece, n.sizeHint);
  else n.piece.Assign(deciphered.data(), deciphered.size());
  deciphered = std::vector<uint8_t>();
  memory_.Release(decipheredCapacity);
  if (!inflated) n.result = ArchiveResult::Corrupt(CorruptionCode::kBlockInflate);
}

void ArchiveReader::LoadPlainBlock(int64_t dataPosition, int32_t packed, uint32_t checksum) {
  // The packed bytes are read, summed and inflated a chunk at a time: a block
  // read from the file is never held packed beside its inflated bytes. The
  // checksum still decides first: a block whose sum is wrong is
  // kBlockChecksum whatever its inflating found.
  NextBlock& n = next_;
  ChecksumAccumulator sum;
  StreamingInflater inflater;
  if (n.paced) {
    inflater.SetPace(
        [](void* reader, size_t) {
          ArchiveReader& self = *static_cast<ArchiveReader*>(reader);
          self.PaceLoading(self.next_.piece.HeldBytes());
        },
        this);
  }
  bool inflating = true;
  n.piece.Clear();
  if (options_.compressed) inflating = inflater.Begin(static_cast<size_t>(packed), n.piece, n.sizeHint);
  else n.piece.Reserve(static_cast<size_t>(packed));
  for (int64_t done = 0; done < packed;) {
    const size_t chunk = static_cast<size_t>(std::min<int64_t>(kBlockReadChunk, packed - done));
    const uint8_t* bytes = source_.Read(dataPosition + done, chunk, n.scratch);
    if (bytes == nullptr) {
      n.scratch.Release();
      n.piece.Release();
      n.result = ReadFailure(facts_.archiveSize, dataPosition);
      return;
    }
    sum.Add(bytes, chunk);
    if (!options_.compressed) n.piece.Append(bytes, chunk);
    else if (inflating) inflating = inflater.Feed(bytes, chunk);
    done += static_cast<int64_t>(chunk);
    PaceLoading(n.piece.HeldBytes());
  }
  n.scratch.Release();
  const bool inflated = !options_.compressed || inflater.Finish();
  if (sum.Value() != checksum) {
    n.piece.Release();
    n.result = ArchiveResult::Corrupt(CorruptionCode::kBlockChecksum);
    return;
  }
  n.position = dataPosition + packed;
  n.remaining -= static_cast<int64_t>(kArchiveBlockHeaderSize) + packed;
  if (!inflated) n.result = ArchiveResult::Corrupt(CorruptionCode::kBlockInflate);
}

void ArchiveReader::StartNextBlock() {
  next_.loaded = false;
  next_.paced = true;
  waitedFor_.store(false);
  next_.position = position_;
  next_.remaining = remaining_;
  next_.sizeHint = lastBlockSize_;
  // Without a thread the block is loaded when it is needed.
  inFlight_ = worker_.Post([](void* reader) { static_cast<ArchiveReader*>(reader)->LoadNextBlock(); }, this);
}

ArchiveResult ArchiveReader::ReadBlock() {
  if (events_ != nullptr) events_->ShowStatus(langtext::kReadingInstallationData);
  NoteHeldBytes();
  if (inFlight_) {
    // Needed now: loaded whatever the room.
    waitedFor_.store(true);
    WakePacedWorker();
    worker_.Wait();
    inFlight_ = false;
  } else if (!next_.loaded) {
    next_.paced = false;
    next_.position = position_;
    next_.remaining = remaining_;
    next_.sizeHint = lastBlockSize_;
    LoadNextBlock();
  }
  next_.loaded = false;
  if (!next_.result.Ok()) {
    next_.piece.Release();
    return next_.result;
  }
  position_ = next_.position;
  remaining_ = next_.remaining;
  lastBlockSize_ = next_.piece.Size();
  // An empty piece is not queued; a stuck reader only checks the blocks.
  if (!next_.piece.Empty() && !stuck_) {
    block_.Swap(next_.piece);
    blockPos_ = 0;
  }
  next_.piece.Release();
  NoteHeldBytes();
  // The next block is read and inflated while this one's files are written.
  if (remaining_ > 0 && lastBlockSize_ >= options_.readAheadFrom) StartNextBlock();
  return ArchiveResult{};
}

ArchiveResult ArchiveReader::Finish() {
  if (!failure_.Ok()) return failure_;
  if (!DrainStream()) return failure_;
  ReleaseFinishedRecord();
  ArchiveResult result;
  if (remaining_ != 0) result = ArchiveResult::Corrupt(CorruptionCode::kArchiveBytesLeft);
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
