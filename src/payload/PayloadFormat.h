// The setup payload: one layout shared by the engine's reader and the builder's writer.
//
//  setup.exe (a PE executable)
//  +--------------------------------------------------------------------------------+
//  | DOS header ... file offset 60: uint16 PE header offset (only the low 16 bits,   |
//  |                64 to 4,096, else error 43)                                      |
//  | PE header  +6:  uint16 section count (4 to 99, else error 44)                   |
//  |            +20: uint16 size of the optional header                              |
//  |            +24 + optional header size: section table, 40 bytes an entry:       |
//  |                 +0 name[8] (".setup", case-sensitive), +12 virtual address,     |
//  |                 +16 raw size, +20 raw-data file offset (0: error 9; at or past   |
//  |                 the end of the file: error 10)                                  |
//  | ... the engine's own sections ...                                               |
//  | ".setup" section raw data  (mapped at module base + virtual address)            |
//  |   +------------------------------------------------------------------------+   |
//  |   |  1 uint32  payload magic 0xA4F23DE5                          (error 20) |   |
//  |   |  2 text    engine version "31.0.1" + NUL      (else version message)   |   |
//  |   |  3 uint32  product options (ProductOption bits below)                  |   |
//  |   |  4 int32   script packed size, 1 to 0x31FFFFF                (error 22) |   |
//  |   |  5 uint32  script checksum (of the decompressed script; scramble key)  |   |
//  |   |  6 uint32  engine checksum (engine image from PE header + 92)          |   |
//  |   |  7 int32   payload size, magic to end of archive, >= 0       (error 45) |   |
//  |   |  8 int32   record count, >= 0                                (error 27) |   |
//  |   |  9 int32   archive size, >= 0                                (error 29) |   |
//  |   | 10 uint32  archive checksum                                            |   |
//  |   | 11 int32[record count]  data size of record i, 0 to 0x40000000 (err 28) |   |
//  |   | 12 byte[8] cipher key, only with ProductOption::kEnciphered            |   |
//  |   | 13 installation script block, script packed size bytes:               |   |
//  |   |      zlib stream of the script fields (ScriptFields.h), then scrambled  |   |
//  |   |      with the script checksum or enciphered with the cipher key        |   |
//  |   | 14 archive, archive size bytes (ArchiveReader.h): blocks back to back,|   |
//  |   |      each int32 packed size, uint32 block checksum, packed bytes; the  |   |
//  |   |      blocks hold the record stream cut into kArchivePieceSize pieces;  |   |
//  |   |      with the script's archive-in-file flag it runs to the end of file  |   |
//  |   +------------------------------------------------------------------------+   |
//  | bytes after the section (kept in the engine image with kKeepAfterSection)      |
//  +--------------------------------------------------------------------------------+
//
// Every integer is little-endian. The archive offset is the offset of field 14 from the
// first byte of the section; it is the same in the mapped section and in the file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv {

inline constexpr uint32_t kPayloadMagic = 0xA4F23DE5u;
inline constexpr char kEngineVersion[] = "31.0.1";
inline constexpr char kSetupSectionName[] = ".setup";
// Seed of the payload checksum: the checksum of an empty range.
inline constexpr uint32_t kChecksumSeed = 0x79E2BC9Du;
inline constexpr size_t kCipherKeySize = 8;
inline constexpr uint32_t kScriptEndMarker = 0xD3E82B97u;

// Limits of the header fields.
inline constexpr int32_t kMaxScriptPackedSize = 0x31FFFFF;
inline constexpr int32_t kMaxRecordDataSize = 0x40000000;

// The archive cuts its record stream into pieces of this size before compressing them.
// The engine holds the block it installs from and the next one, inflated ahead, so
// this size sets most of its memory. The reader takes blocks of any size.
inline constexpr size_t kArchivePieceSize = 4u * 1024u * 1024u;
inline constexpr size_t kArchiveBlockHeaderSize = 8;

// Section lookup in the PE file.
inline constexpr uint32_t kPeHeaderOffsetField = 60;
inline constexpr uint32_t kMinPeHeaderOffset = 64;
inline constexpr uint32_t kMaxPeHeaderOffset = 4096;
inline constexpr uint32_t kMinSectionCount = 4;
inline constexpr uint32_t kMaxSectionCount = 99;
inline constexpr uint32_t kSectionEntrySize = 40;
inline constexpr size_t kSectionNameSize = 8;
// Offsets from the PE header ("PE\0\0").
inline constexpr uint32_t kPeSectionCountOffset = 6;
inline constexpr uint32_t kPeOptionalHeaderSizeOffset = 20;
inline constexpr uint32_t kPeSectionTableBase = 24;
inline constexpr uint32_t kPeInitializedDataOffset = 32;
inline constexpr uint32_t kPeSectionAlignmentOffset = 56;
inline constexpr uint32_t kPeFileAlignmentOffset = 60;
inline constexpr uint32_t kPeImageSizeOffset = 80;
inline constexpr uint32_t kPeHeadersSizeOffset = 84;
inline constexpr uint32_t kPeChecksumOffset = 88;
// The engine checksum covers the engine image from the byte after the PE checksum field.
inline constexpr uint32_t kPeEngineChecksumStart = 92;
// Offsets inside a section table entry.
inline constexpr uint32_t kSectionVirtualSizeOffset = 8;
inline constexpr uint32_t kSectionVirtualAddressOffset = 12;
inline constexpr uint32_t kSectionRawSizeOffset = 16;
inline constexpr uint32_t kSectionRawDataOffset = 20;
inline constexpr uint32_t kSectionCharacteristicsOffset = 36;

// Product options: the 32-bit option word of the header, stored as "ProductFlags2".
namespace ProductOption {
// An earlier installation of the same version skips the Reinstall Batch unless this is clear.
inline constexpr uint32_t kReinstallBatchOnlyForReinstall = 0x1;
inline constexpr uint32_t kRestorePoint = 0x2;
// The engine image (the uninstaller) is the engine without its payload section.
inline constexpr uint32_t kKeepAfterSection = 0x20;
inline constexpr uint32_t kNamePreInstallationBatch = 0x40;
inline constexpr uint32_t kNamePostInstallationBatch = 0x80;
inline constexpr uint32_t kNameUpgradeBatch = 0x100;
inline constexpr uint32_t kNameReinstallBatch = 0x200;
inline constexpr uint32_t kDecoratedButtons = 0x400;
inline constexpr uint32_t kNoShortcutsWhenRemovable = 0x800;
inline constexpr uint32_t kEnciphered = 0x1000;
inline constexpr uint32_t kDeletePreviousLocation = 0x2000;
inline constexpr uint32_t kDesktopFolder = 0x4000;
inline constexpr uint32_t kNoRegistryWhenRemovable = 0x8000;
inline constexpr uint32_t kLocalDriveOnly = 0x10000;
}  // namespace ProductOption

// The minimum Windows version of the script (field 56) is five little-endian
// int32: major, minor, build, platform, service-pack major, compared in that
// order; all zero means no minimum. The excluded Windows kinds (field 57) are
// one bit per kind, in the order of the operating system's names.
namespace WindowsKindBit {
inline constexpr int k95 = 0;
inline constexpr int k98 = 1;
inline constexpr int kMe = 2;
inline constexpr int kNt4 = 3;
inline constexpr int k2000 = 4;
inline constexpr int kXp = 5;
inline constexpr int kServer2003 = 6;
inline constexpr int kVista = 7;
inline constexpr int kServer2008 = 8;
inline constexpr int k7 = 9;
inline constexpr int kServer2008R2 = 10;
inline constexpr int k8 = 11;
inline constexpr int kServer2012 = 12;
inline constexpr int k81 = 13;
inline constexpr int kServer2012R2 = 14;
inline constexpr int k10 = 15;
inline constexpr int kServer2016 = 16;  // and every later server
inline constexpr int kCount = 17;
}  // namespace WindowsKindBit

// One named product option, for the builder's project files and dumps.
struct ProductOptionName {
  const char* name;
  uint32_t mask;
};
inline constexpr ProductOptionName kProductOptionNames[] = {
    {"reinstall-batch-only-for-reinstall", ProductOption::kReinstallBatchOnlyForReinstall},
    {"restore-point", ProductOption::kRestorePoint},
    {"keep-after-section", ProductOption::kKeepAfterSection},
    {"name-pre-installation-batch", ProductOption::kNamePreInstallationBatch},
    {"name-post-installation-batch", ProductOption::kNamePostInstallationBatch},
    {"name-upgrade-batch", ProductOption::kNameUpgradeBatch},
    {"name-reinstall-batch", ProductOption::kNameReinstallBatch},
    {"decorated-buttons", ProductOption::kDecoratedButtons},
    {"no-shortcuts-when-removable", ProductOption::kNoShortcutsWhenRemovable},
    {"enciphered", ProductOption::kEnciphered},
    {"delete-previous-location", ProductOption::kDeletePreviousLocation},
    {"desktop-folder", ProductOption::kDesktopFolder},
    {"no-registry-when-removable", ProductOption::kNoRegistryWhenRemovable},
    {"local-drive-only", ProductOption::kLocalDriveOnly},
};

// The numbered corruption reports. Numbers not listed are not used.
enum class CorruptionCode : int {
  kNone = 0,
  kNegativeReplacementSize = 5,
  kNoRawData = 9,
  kCannotPositionRawData = 10,
  kStatusTimeTooLong = 19,
  kBadMagic = 20,
  kBadScriptPackedSize = 22,
  kBadLicenceCount = 24,
  kScriptChecksum = 25,
  kBadReadmeCount = 26,
  kNegativeRecordCount = 27,
  kBadSizeListEntry = 28,
  kNegativeArchiveSize = 29,
  kBadLanguageCount = 30,
  kBadTextCount = 31,
  kNoEndMarker = 32,
  kCannotReadEngine = 35,
  kBadAssociationCount = 36,
  kBadRegistrationValueCount = 37,
  kTooManyConditionalDeletions = 38,
  kBadPercentage = 39,
  kEngineChecksum = 40,
  kTooManyCloseApplications = 41,
  kCannotReadAfterSection = 42,
  kBadPeHeaderOffset = 43,
  kBadSectionCount = 44,
  kNegativePayloadSize = 45,
  kArchiveLength = 46,
  kScriptInflate = 47,
  kBadShortcutCount = 48,
  kArchiveChecksum = 55,
  kBlockInflate = 60,
  kBlockTooSmall = 61,
  kBlockChecksum = 62,
  kBlockTooLarge = 63,
  kBadDeletionDate = 65,
  kBadRecordName = 70,
  kNegativeRecordSize = 71,
  kRecordTooLarge = 72,
  kArchiveBytesLeft = 80,
  kRecordBytesLeft = 83,
  kBadFirewallEntry = 90,
  kRecordChecksum = 100,
  kNoDefaultFolder = 110,
};

// Every code above but kNone, in ascending order.
inline constexpr CorruptionCode kAllCorruptionCodes[] = {
    CorruptionCode::kNegativeReplacementSize,
    CorruptionCode::kNoRawData,
    CorruptionCode::kCannotPositionRawData,
    CorruptionCode::kStatusTimeTooLong,
    CorruptionCode::kBadMagic,
    CorruptionCode::kBadScriptPackedSize,
    CorruptionCode::kBadLicenceCount,
    CorruptionCode::kScriptChecksum,
    CorruptionCode::kBadReadmeCount,
    CorruptionCode::kNegativeRecordCount,
    CorruptionCode::kBadSizeListEntry,
    CorruptionCode::kNegativeArchiveSize,
    CorruptionCode::kBadLanguageCount,
    CorruptionCode::kBadTextCount,
    CorruptionCode::kNoEndMarker,
    CorruptionCode::kCannotReadEngine,
    CorruptionCode::kBadAssociationCount,
    CorruptionCode::kBadRegistrationValueCount,
    CorruptionCode::kTooManyConditionalDeletions,
    CorruptionCode::kBadPercentage,
    CorruptionCode::kEngineChecksum,
    CorruptionCode::kTooManyCloseApplications,
    CorruptionCode::kCannotReadAfterSection,
    CorruptionCode::kBadPeHeaderOffset,
    CorruptionCode::kBadSectionCount,
    CorruptionCode::kNegativePayloadSize,
    CorruptionCode::kArchiveLength,
    CorruptionCode::kScriptInflate,
    CorruptionCode::kBadShortcutCount,
    CorruptionCode::kArchiveChecksum,
    CorruptionCode::kBlockInflate,
    CorruptionCode::kBlockTooSmall,
    CorruptionCode::kBlockChecksum,
    CorruptionCode::kBlockTooLarge,
    CorruptionCode::kBadDeletionDate,
    CorruptionCode::kBadRecordName,
    CorruptionCode::kNegativeRecordSize,
    CorruptionCode::kRecordTooLarge,
    CorruptionCode::kArchiveBytesLeft,
    CorruptionCode::kRecordBytesLeft,
    CorruptionCode::kBadFirewallEntry,
    CorruptionCode::kRecordChecksum,
    CorruptionCode::kNoDefaultFolder,
};

constexpr int ToInt(CorruptionCode code) { return static_cast<int>(code); }

}  // namespace tv
