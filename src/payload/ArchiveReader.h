// Locating, checking and reading the archive: the last piece of the payload,
// blocks back to back, each
//   int32 packed size (at least 1) | uint32 block checksum (of the stored bytes) |
//   packed size bytes (a piece of the record stream, compressed, then enciphered
//   when the payload is enciphered)
// The concatenated pieces are the record stream: record count records, each an
// int32 body length and the body (FileRecord.h). A record body may span blocks,
// but no length prefix is split between two.
//
// The archive is read in one pass, interleaved with installing each file. The
// reader holds the current decompressed block and the next one, which a worker
// thread reads, checks and inflates while the current block's files are
// written; blocks are taken strictly in order, and a fault in the next block
// is reported only when the reader reaches it. A record whose data continues
// past its block has its fields gathered (a small buffer) and its data handed
// over piece by piece as the blocks arrive (RecordDataStream): memory stays
// near two blocks whatever the size of the archive or of any file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/system/WakeSignal.h"
#include "lib/system/WorkerThread.h"
#include "payload/ArchiveChecksum.h"
#include "payload/ArchiveMemory.h"
#include "payload/ArchiveSource.h"
#include "payload/Blowfish.h"
#include "payload/FileRecord.h"
#include "payload/PayloadFormat.h"

namespace tv {

// What the payload header says about the archive.
struct ArchiveFacts {
  int32_t archiveSize = 0;
  uint32_t archiveChecksum = kChecksumSeed;
  int32_t recordCount = 0;
  std::vector<int32_t> sizeList;  // entry i: the data size of record i
};

// What the script and the product options say about the blocks.
struct ArchiveOptions {
  bool compressed = true;              // script option bit 5
  const uint8_t* cipherKey = nullptr;  // kCipherKeySize bytes when the payload is enciphered
  // The next block is read ahead on the worker once a block of at least this
  // many bytes was read: a small block inflates faster than a thread takes it.
  size_t readAheadFrom = 256 * 1024;
};

// The engine's side of reading: status texts (by language table number, each
// shown after the previous one's minimum display time) and the progress bar.
// The window's messages are the caller's to pump, between records and pieces.
class ArchiveEvents {
 public:
  virtual ~ArchiveEvents() = default;
  virtual void ShowStatus(int textNumber) {}
  virtual void SetProgress(int percent) {}
};

// Progress values of reading the archive.
inline constexpr int kProgressCheckingArchive = 21;
inline constexpr int kProgressArchiveChecked = 26;
inline constexpr int kProgressFirstRecord = 28;
inline constexpr int kProgressRecordSpan = 62;
inline constexpr int kProgressArchiveRead = 91;

// A corruption code, or the failed read of an archive kept in the file (the
// engine's fatal "Error code 2" message, not a corruption report).
struct ArchiveResult {
  CorruptionCode code = CorruptionCode::kNone;
  bool readFailed = false;
  int64_t readSize = 0;      // for the message: the archive's size
  int64_t readPosition = 0;  // and its position in the file
  // With kBadRecordName: which record, and its name as stored, so that a
  // report can say what was refused.
  int32_t recordIndex = -1;
  std::string recordName;

  bool Ok() const { return code == CorruptionCode::kNone && !readFailed; }
  static ArchiveResult Corrupt(CorruptionCode c) { return ArchiveResult{c, false, 0, 0, -1, {}}; }
};

// "Error code 2: failed to read archive data\r\nsize=%d pos=%d".
std::string ArchiveReadFailureText(const ArchiveResult& result);

// Where the archive lies in its source, and how many bytes are there for it.
struct ArchiveLocation {
  int64_t start = 0;
  int64_t available = 0;
};

// In the mapped section: from the archive offset to the payload's end.
ArchiveLocation ArchiveInSection(int64_t payloadSize, int64_t archiveOffset);
// In the file: from the section's raw data plus the archive offset to the end of
// the file.
ArchiveLocation ArchiveInFile(int64_t fileSize, int64_t rawDataOffset, int64_t archiveOffset);

// Checks the archive's length (kArchiveLength) and its checksum
// (kArchiveChecksum), in one streaming pass over the source. An archive that
// would reach past the source's end is kArchiveLength as well: the bytes the
// header claims are not there.
ArchiveResult CheckArchive(ArchiveSource& source, const ArchiveLocation& location, const ArchiveFacts& facts,
                           ArchiveEvents* events = nullptr);

class ArchiveReader final : private RecordDataStream {
 public:
  ArchiveReader(ArchiveSource& source, int64_t start, const ArchiveFacts& facts, const ArchiveOptions& options,
                ArchiveEvents* events = nullptr);
  ~ArchiveReader() override;
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool AtEnd() const { return index_ >= facts_.recordCount; }
  // Index of the record that Next() takes.
  int32_t RecordIndex() const { return index_; }

  // Takes the next record, reading blocks as needed, and parses it. The
  // record's views stay valid until the next call of Next() or Finish(). A
  // record whose data continues in later blocks comes with record.stream set
  // and no data in view; whatever of that data the caller does not take is
  // read and checked by the next call. After a failure the reader reads
  // nothing more.
  ArchiveResult Next(FileRecord& record);

  // After the last record: archive bytes left are kArchiveBytesLeft, unread
  // record stream bytes kRecordBytesLeft.
  ArchiveResult Finish();

  // The largest amount of memory the reader's own buffers held at once.
  size_t PeakWorkingBytes() const { return memory_.Peak(); }
  size_t WorkingBytes() const { return memory_.Current(); }

 private:
  bool NextPiece(std::span<const uint8_t>& piece) override;
  bool DrainStream();
  bool TryTakeRecord(std::span<const uint8_t>& body, bool& fieldsOnly);
  bool TakeBodyBytes(size_t most, std::span<const uint8_t>& bytes);
  void BeginStream(FileRecord& record, size_t dataOffset);
  ArchiveResult ReadBlock();
  // Reads, checks, deciphers and inflates the block at position_ into the
  // next-block buffer; runs on the worker thread, touching only next_.
  void LoadNextBlock();
  // Its part for a block that is not enciphered, from the packed bytes on.
  void LoadPlainBlock(int64_t dataPosition, int32_t packed, uint32_t checksum);
  void StartNextBlock();
  void ReleaseFinishedRecord();
  // Gives back the pages of the current block before the read position.
  void GiveBackReadBytes();
  // Tells the worker what the current block holds now.
  void NoteHeldBytes();
  // On the worker: waits while the next block's loaded bytes and what the
  // current one holds would go beyond the budget, unless the next block is
  // waited for or the reader ends.
  void PaceLoading(size_t loaded);
  void WakePacedWorker();
  void StopPacing();

  ArchiveSource& source_;
  int64_t position_;   // of the next block in the source
  int64_t remaining_;  // archive bytes not yet read
  ArchiveFacts facts_;
  ArchiveOptions options_;
  std::optional<Blowfish> cipher_;  // options_.cipherKey's tables, expanded at the first block
  ArchiveEvents* events_;
  int32_t index_ = 0;
  ArchiveResult failure_;

  WorkingMemory memory_;
  WorkBuffer block_{&memory_};  // the current decompressed block
  size_t blockPos_ = 0;
  size_t lastBlockSize_ = 0;
  WorkBuffer held_{&memory_};    // a finished block the last record still points into
  WorkBuffer gather_{&memory_};  // a record's fields (or a body) spanning blocks, gathered
  int64_t gatherLength_ = -1;    // its length while it is being gathered
  bool gatherFields_ = false;    // gathering fields only: the data then streams
  size_t gatherPos_ = 0;         // bytes of gather_ already taken as body bytes

  // The record whose data is streaming.
  bool streaming_ = false;
  int64_t dataLeft_ = 0;
  ChecksumAccumulator dataSum_;
  uint8_t sumBytes_[4] = {};
  size_t sumHave_ = 0;
  int64_t extraLeft_ = 0;  // body bytes after the data checksum, never looked at

  // The next block, loaded ahead on the worker.
  struct NextBlock {
    bool loaded = false;
    ArchiveResult result;
    int64_t position = 0;
    int64_t remaining = 0;
    size_t sizeHint = 0;
    bool paced = false;  // loaded ahead on the worker, within the budget
    WorkBuffer scratch;  // packed bytes read from a file source
    WorkBuffer piece;
    explicit NextBlock(WorkingMemory* meter) : scratch(meter), piece(meter) {}
  };
  NextBlock next_{&memory_};
  bool inFlight_ = false;  // next_ is the worker's until it is waited for
  // One worker for the reader's life, started with the first block read ahead.
  // The pace of loading ahead: the reader tells what the current block still
  // holds, the worker waits for room (or for the reader to wait for it).
  std::atomic<size_t> heldBytes_{0};  // what block_ and held_ hold
  std::atomic<bool> workerPaused_{false};
  std::atomic<bool> waitedFor_{false};  // the reader waits for next_
  std::atomic<bool> stopPacing_{false};
  WakeSignal roomMade_;
  // Declared after everything its job touches: it ends first.
  WorkerThread worker_;

  // A length prefix that can never be taken (negative, split between blocks, or
  // beyond any record): blocks are still read and checked to the archive's end,
  // which then fails, but none is kept.
  bool stuck_ = false;
};

}  // namespace tv
