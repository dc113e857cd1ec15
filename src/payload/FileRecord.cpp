/*
 * Converts file records between their packed body and the structures the program works with, and
 * names kinds and flags for people. Both parsers run the same field reader over a bounds-checked
 * cursor; one then reports where the data starts, the other goes on to take the data in and verify
 * its checksum. The writer emits the fields in the order the reader expects, so the two must
 * change together.
 */
#include "payload/FileRecord.h"

#include "lib/text/FormatInto.h"
#include "payload/ArchiveChecksum.h"
#include "payload/ByteCursor.h"
#include "payload/RecordName.h"

namespace tv {

const char* FileKindName(int32_t kind) {
  for (const auto& entry : kFileKindNames)
    if (entry.value == kind) return entry.name;
  return nullptr;
}

// For example, 0x10d gives "desktop-shortcut,only-if-missing,0x100": each named part is cleared
// from the remainder, and what is left is printed in hexadecimal.
std::string FileFlagsText(int32_t flags) {
  std::string text;
  auto add = [&text](const char* name) {
    if (!text.empty()) text += ',';
    text += name;
  };
  uint32_t left = static_cast<uint32_t>(flags);
  for (const auto& entry : kFileFlagNames) {
    if ((flags & entry.value) != 0) {
      add(entry.name);
      left &= ~static_cast<uint32_t>(entry.value);
    }
  }
  // The condition is compared as a whole value, not bit by bit: kOnlyIfMissing (0xc) contains the
  // bits of kNeverWrite (0x4) and kOnlyIfExists (0x8). An unnamed value such as 0x14 stays in the
  // remainder.
  const int32_t condition = flags & FileFlag::kConditionMask;
  for (const auto& entry : kFileConditionNames) {
    if (condition == entry.value) {
      add(entry.name);
      left &= ~static_cast<uint32_t>(FileFlag::kConditionMask);
    }
  }
  if (left != 0) {
    char hex[16];
    FormatInto(hex, sizeof hex, "0x%x", static_cast<unsigned>(left));
    add(hex);
  }
  return text;
}

namespace {

bool ReadTextField(ByteCursor& cursor, std::string_view& out) {
  const char* text = nullptr;
  size_t length = 0;
  if (!cursor.ReadText(text, length)) return false;
  out = std::string_view(text, length);
  return true;
}

bool ReadDate(ByteCursor& cursor, FileStamp& date) {
  return cursor.ReadI32(date.year) && cursor.ReadI32(date.month) && cursor.ReadI32(date.day) &&
         cursor.ReadI32(date.hour) && cursor.ReadI32(date.minute) && cursor.ReadI32(date.second);
}

}  // namespace

namespace {
// A body cut short would otherwise send the field reads past the record; its
// data cannot be checked, which is what the data checksum code reports.
constexpr CorruptionCode kCutShort = CorruptionCode::kRecordChecksum;

// Kind and flags come before the optional icon and package option because they decide whether
// those are present. Reading one that was left out would shift the fields after it.
CorruptionCode ReadFields(ByteCursor& cursor, int32_t dataSize, FileRecord& record) {
  if (!ReadTextField(cursor, record.name)) return kCutShort;
  // The name is joined to a folder to make the target: one that could lead
  // anywhere else makes the record corrupt before any of it is used.
  if (RecordNameFault(record.name) != nullptr) return CorruptionCode::kBadRecordName;
  if (!cursor.ReadI32(record.kind) || !cursor.ReadI32(record.flags) || !cursor.ReadI32(record.attributes) ||
      !ReadDate(cursor, record.date) || !ReadTextField(cursor, record.label))
    return kCutShort;
  if (RecordHasIcon(record.flags) && !ReadTextField(cursor, record.icon)) return kCutShort;
  if (!ReadTextField(cursor, record.arguments) || !ReadTextField(cursor, record.destination) ||
      !ReadTextField(cursor, record.workingFolder))
    return kCutShort;
  if (RecordHasPackageOption(record.kind) && !cursor.ReadI32(record.packageOption)) return kCutShort;
  // The size is judged after the fields, so a body that is cut short reports that first, even when
  // its size is negative too.
  if (dataSize < 0) return CorruptionCode::kNegativeRecordSize;
  if (dataSize > kMaxRecordDataSize) return CorruptionCode::kRecordTooLarge;
  record.dataSize = dataSize;
  return CorruptionCode::kNone;
}
}  // namespace

// The offset is what the cursor has consumed. It is set on failure as well, but marks the start of
// the data only when the result is kNone.
CorruptionCode ParseFileRecordFields(std::span<const uint8_t> body, int32_t dataSize, FileRecord& record,
                                     size_t& dataOffset) {
  record = FileRecord{};
  ByteCursor cursor(body.data(), body.size());
  const CorruptionCode code = ReadFields(cursor, dataSize, record);
  dataOffset = body.size() - cursor.Remaining();
  return code;
}

CorruptionCode ParseFileRecord(std::span<const uint8_t> body, int32_t dataSize, FileRecord& record) {
  record = FileRecord{};
  ByteCursor cursor(body.data(), body.size());
  const CorruptionCode code = ReadFields(cursor, dataSize, record);
  if (code != CorruptionCode::kNone) return code;
  const uint8_t* data = nullptr;
  // ReadFields has already refused a negative size, so the cast to size_t cannot turn it into a
  // huge length.
  if (!cursor.ReadBytes(static_cast<size_t>(dataSize), data) || !cursor.ReadU32(record.dataChecksum)) return kCutShort;
  record.data = data;
  // On a mismatch the record already holds the data pointer, so a caller must go by the returned
  // code.
  if (PayloadChecksum(data, dataSize) != record.dataChecksum) return CorruptionCode::kRecordChecksum;
  return CorruptionCode::kNone;
}

// Tests the same two conditions as ReadFields. The name and the data size are not checked here; a
// bad name shows up when the record is parsed.
void AppendFileRecordFields(ByteSink& sink, const FileRecordFields& fields) {
  sink.Text(fields.name);
  sink.I32(fields.kind);
  sink.I32(fields.flags);
  sink.I32(fields.attributes);
  sink.I32(fields.date.year);
  sink.I32(fields.date.month);
  sink.I32(fields.date.day);
  sink.I32(fields.date.hour);
  sink.I32(fields.date.minute);
  sink.I32(fields.date.second);
  sink.Text(fields.label);
  if (RecordHasIcon(fields.flags)) sink.Text(fields.icon);
  sink.Text(fields.arguments);
  sink.Text(fields.destination);
  sink.Text(fields.workingFolder);
  if (RecordHasPackageOption(fields.kind)) sink.I32(fields.packageOption);
}

}  // namespace tv
