// One file record of the archive: where a file goes, under which condition, what
// step it feeds, and its bytes. The reader's form is a set of views into the
// record body (which itself lies in a decompressed block, or in the one buffer
// that gathers a record spanning blocks): no field and no file is copied.
//
// Record body, little-endian, texts 8-bit and NUL-terminated:
//   name text (not empty) | kind int32 | flags int32 | attributes int32 (-1: keep) |
//   date 6 x int32 | label text | icon text (only with flags & 3) | arguments text |
//   destination text | working folder text | package option int32 (only kind 11) |
//   data (the size list's entry for this record) | data checksum uint32
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lib/date/FileStamp.h"
#include "payload/ByteSink.h"
#include "payload/PayloadFormat.h"

namespace tv {

// What a file is and where it goes when the record has no destination text.
namespace FileKind {
inline constexpr int32_t kInstallFolder = 0;  // may also get a shortcut (flags 0x1, 0x2)
inline constexpr int32_t kShared = 1;         // shared folder, replaced only when older
inline constexpr int32_t kExplicit = 2;       // needs a destination text or kUninstallDataFolder
inline constexpr int32_t kExplicitOther = 3;  // as kExplicit
inline constexpr int32_t kFont = 4;           // Windows Fonts folder, registered as a font
inline constexpr int32_t kShortcut = 5;       // installation folder, always a shortcut
inline constexpr int32_t kSystemShared = 6;   // system folder, version and date rule, shared
inline constexpr int32_t kComServer = 7;      // as kSystemShared, then self-registration
inline constexpr int32_t kTypeLibrary = 8;    // as kSystemShared, then type library registration
inline constexpr int32_t kVersioned = 9;      // installation folder, version and date rule
inline constexpr int32_t kDriver = 10;        // installation folder, driver from an INF file
inline constexpr int32_t kMsiPackage = 11;    // installation folder, MSI package installation
inline constexpr int32_t kControlPanel = 12;  // installation folder, control panel applet
inline constexpr int32_t kLast = kControlPanel;
}  // namespace FileKind

namespace FileFlag {
inline constexpr int32_t kDesktopShortcut = 0x1;
inline constexpr int32_t kStartMenuShortcut = 0x2;
inline constexpr int32_t kShortcutMask = kDesktopShortcut | kStartMenuShortcut;
// Existence condition (flags & kConditionMask); any other value acts as none.
inline constexpr int32_t kConditionMask = 0x1c;
inline constexpr int32_t kNeverWrite = 0x4;
inline constexpr int32_t kOnlyIfExists = 0x8;
inline constexpr int32_t kOnlyIfMissing = 0xc;
inline constexpr int32_t kNotIfNewer = 0x10;
inline constexpr int32_t kKeepAtUninstall = 0x20;
inline constexpr int32_t kUninstallDataFolder = 0x40;
inline constexpr int32_t kRemovePackageAtUninstall = 0x80;
}  // namespace FileFlag

// Readable names of kinds and flags, for project files and listings.
struct FileRecordName {
  const char* name;
  int32_t value;
};
inline constexpr FileRecordName kFileKindNames[] = {
    {"file", FileKind::kInstallFolder},
    {"shared", FileKind::kShared},
    {"explicit", FileKind::kExplicit},
    {"explicit-other", FileKind::kExplicitOther},
    {"font", FileKind::kFont},
    {"shortcut", FileKind::kShortcut},
    {"system", FileKind::kSystemShared},
    {"com-server", FileKind::kComServer},
    {"type-library", FileKind::kTypeLibrary},
    {"versioned", FileKind::kVersioned},
    {"driver", FileKind::kDriver},
    {"msi-package", FileKind::kMsiPackage},
    {"control-panel", FileKind::kControlPanel},
};
// Single bits; the existence conditions are values of kConditionMask instead.
inline constexpr FileRecordName kFileFlagNames[] = {
    {"desktop-shortcut", FileFlag::kDesktopShortcut},
    {"start-menu-shortcut", FileFlag::kStartMenuShortcut},
    {"keep-at-uninstall", FileFlag::kKeepAtUninstall},
    {"uninstall-data-folder", FileFlag::kUninstallDataFolder},
    {"remove-package-at-uninstall", FileFlag::kRemovePackageAtUninstall},
};
inline constexpr FileRecordName kFileConditionNames[] = {
    {"never-write", FileFlag::kNeverWrite},
    {"only-if-exists", FileFlag::kOnlyIfExists},
    {"only-if-missing", FileFlag::kOnlyIfMissing},
    {"not-if-newer", FileFlag::kNotIfNewer},
};

// The kind's name, or nullptr for a number without one.
const char* FileKindName(int32_t kind);
// "desktop-shortcut,only-if-missing" and the like; unnamed bits as hexadecimal.
std::string FileFlagsText(int32_t flags);

inline bool RecordHasIcon(int32_t flags) { return (flags & FileFlag::kShortcutMask) != 0; }
inline bool RecordHasPackageOption(int32_t kind) { return kind == FileKind::kMsiPackage; }

// The data of a record that continues past the block holding its fields: the
// reader hands it over piece by piece, each piece valid until the next call,
// so no file is ever held whole.
class RecordDataStream {
 public:
  virtual ~RecordDataStream() = default;
  // The next piece of the data; an empty piece once all of it has been read
  // and its checksum matched. False after a failure (a block that cannot be
  // read or inflated, or the data checksum), which the reader keeps and
  // reports from its next call.
  virtual bool NextPiece(std::span<const uint8_t>& piece) = 0;
};

// A parsed record: every view points into the body it was parsed from. The
// data is either in view (data, checked against its checksum) or, for a record
// spanning blocks, still to come through stream.
struct FileRecord {
  std::string_view name;
  int32_t kind = 0;
  int32_t flags = 0;
  int32_t attributes = -1;
  FileStamp date;
  std::string_view label;
  std::string_view icon;
  std::string_view arguments;
  std::string_view destination;
  std::string_view workingFolder;
  int32_t packageOption = 0;
  const uint8_t* data = nullptr;
  int32_t dataSize = 0;
  uint32_t dataChecksum = kChecksumSeed;
  RecordDataStream* stream = nullptr;
};

// Parses a record body whose file data is `dataSize` bytes (the size list's
// entry). Codes: a name that is empty or not a plain relative name
// (RecordNameFault) is kBadRecordName, found before any later field is read; a
// negative size kNegativeRecordSize; above kMaxRecordDataSize kRecordTooLarge; a
// data checksum that differs, or a body too short for its fields, data and
// checksum, kRecordChecksum. Bytes after the data checksum are not looked at.
CorruptionCode ParseFileRecord(std::span<const uint8_t> body, int32_t dataSize, FileRecord& record);
// The same up to the data: the fields and the size checks, with dataOffset
// where the data begins inside body. A body holding only the fields is enough.
CorruptionCode ParseFileRecordFields(std::span<const uint8_t> body, int32_t dataSize, FileRecord& record,
                                     size_t& dataOffset);

// The builder's form of a record's fields (everything but the data).
struct FileRecordFields {
  std::string name;
  int32_t kind = FileKind::kInstallFolder;
  int32_t flags = 0;
  int32_t attributes = -1;
  FileStamp date;
  std::string label;
  std::string icon;
  std::string arguments;
  std::string destination;
  std::string workingFolder;
  int32_t packageOption = 0;
};

// Writes fields 1 to 11 (name to package option), skipping the ones the kind
// and flags leave out; the data and its checksum follow them in the body.
void AppendFileRecordFields(ByteSink& sink, const FileRecordFields& fields);

}  // namespace tv
