// Facts about the drive of a path. Windows only.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// Drive kind bits.
namespace drivekind {
inline constexpr uint32_t kPresent = 0x1;
inline constexpr uint32_t kFixed = 0x2;
inline constexpr uint32_t kRemovable = 0x4;
inline constexpr uint32_t kCdRom = 0x8;
inline constexpr uint32_t kRamDisk = 0x10;
inline constexpr uint32_t kNetwork = 0x20;
}  // namespace drivekind

// The drive kind bits for a system drive type (DRIVE_FIXED and the like):
// removable 0x5, fixed 0x3, network 0x21, CD-ROM 0xD, RAM disk 0x11, else 0.
uint32_t DriveKindFromSystemType(uint32_t systemType);

// The root the system's drive functions want: "C:\" or "\\server\share\".
String DriveRootW(const WChar* path);

bool DriveSpaceW(const WChar* path, uint64_t& freeBytes, uint64_t& totalBytes);
uint32_t BytesPerClusterW(const WChar* path);  // 0 when unknown
bool DriveExistsW(const WChar* path);
uint32_t DriveKindW(const WChar* path);
bool DriveIsNetworkW(const WChar* path);
bool DriveIsRemovableW(const WChar* path);  // removable, CD-ROM or RAM disk

struct VolumeFacts {
  String label;       // UTF-16 family
  String fileSystem;  // UTF-16 family
  uint32_t serial = 0;
  uint32_t flags = 0;
};
bool VolumeFactsW(const WChar* path, VolumeFacts& out);
// No volume information, or the read-only-volume flag.
bool VolumeIsReadOnlyW(const WChar* path);

// 8-bit path forms.
bool DriveSpace(const char* path, uint64_t& freeBytes, uint64_t& totalBytes);
bool DriveExists(const char* path);
uint32_t DriveKind(const char* path);

}  // namespace tv
