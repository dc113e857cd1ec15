/*
 * Answers questions about the drive that holds a path. Each query first cuts the path down to its
 * root, passes that root to a Windows volume or drive call, and translates the answer. A path with
 * no root of its own, such as a relative one, is answered for the current drive. The 8-bit forms
 * convert the path and call the UTF-16 ones.
 */
#include "lib/file/Drives.h"

#include <windows.h>

#include "lib/file/PathEncoding.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

// The root of a drive-letter path (C:\) or of a UNC path (\\server\share\);
// empty for anything else.
String Root(const WChar* path) {
  // A null path is treated as empty and so ends up meaning the current drive.
  const String p = String::Wide(path ? path : TV_W(""));
  const int32_t chars = p.Chars();
  String root;
  if (chars >= 2 && p.AtW(1) == ':') {
    root = p.SubstringW(0, 2);
  } else if (chars >= 2 && p.AtW(0) == '\\' && p.AtW(1) == '\\') {
    // For "\\srv\share\dir" the search from 2 finds the backslash at 5 and the next one at 11, so
    // the first 11 characters plus a backslash are the root. If nothing follows the share, the
    // whole path is taken.
    const int32_t server = p.FindCharW('\\', 2);
    const int32_t share = server < 0 ? -1 : p.FindCharW('\\', server + 1);
    root = share < 0 ? p : p.SubstringW(0, share);
  } else {
    return root;
  }
  root.AppendW('\\');
  return root;
}

// The system's calls take null for "the current drive".
const wchar_t* RootOrCurrent(const String& root) { return root.IsEmpty() ? nullptr : WideChars(root); }

}  // namespace

String DriveRootW(const WChar* path) { return Root(path); }

bool DriveSpaceW(const WChar* path, uint64_t& freeBytes, uint64_t& totalBytes) {
  const String root = Root(path);
  // Cleared up front, so both read 0 after a failure.
  freeBytes = totalBytes = 0;
  ULARGE_INTEGER available, total, free;
  auto freeSpaceEx = SystemFunction<SystemFn::kGetDiskFreeSpaceExW>();
  // The first figure is what the calling user may use, which disk quotas can make smaller than the
  // free space of the volume. If the function is absent or fails, the cluster counts below are
  // used.
  if (freeSpaceEx && freeSpaceEx(RootOrCurrent(root), &available, &total, &free)) {
    freeBytes = available.QuadPart;
    totalBytes = total.QuadPart;
    return true;
  }
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
  if (!GetDiskFreeSpaceW(RootOrCurrent(root), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
    return false;
  // Widened to 64 bits before multiplying: 8 sectors of 512 bytes make 4096, and 2,000,000 such
  // clusters are 8,192,000,000 bytes, too many for 32 bits.
  uint64_t cluster = uint64_t(sectorsPerCluster) * bytesPerSector;
  freeBytes = cluster * freeClusters;
  totalBytes = cluster * clusters;
  return true;
}

uint32_t BytesPerClusterW(const WChar* path) {
  const String root = Root(path);
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
  if (!GetDiskFreeSpaceW(RootOrCurrent(root), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return 0;
  return sectorsPerCluster * bytesPerSector;
}

bool DriveExistsW(const WChar* path) {
  const String root = Root(path);
  // A drive of unknown type counts as existing here, although DriveKindW gives it no bits.
  return GetDriveTypeW(RootOrCurrent(root)) != DRIVE_NO_ROOT_DIR;
}

uint32_t DriveKindW(const WChar* path) {
  const String root = Root(path);
  return DriveKindFromSystemType(GetDriveTypeW(RootOrCurrent(root)));
}

bool DriveIsNetworkW(const WChar* path) { return (DriveKindW(path) & drivekind::kNetwork) != 0; }

bool DriveIsRemovableW(const WChar* path) {
  return (DriveKindW(path) & (drivekind::kRemovable | drivekind::kCdRom | drivekind::kRamDisk)) != 0;
}

// Fills out only on success; on failure the caller's old values remain.
bool VolumeFactsW(const WChar* path, VolumeFacts& out) {
  const String root = Root(path);
  wchar_t label[MAX_PATH + 1] = {}, fileSystem[MAX_PATH + 1] = {};
  DWORD serial = 0, maxComponent = 0, flags = 0;
  if (!GetVolumeInformationW(RootOrCurrent(root), label, MAX_PATH + 1, &serial, &maxComponent, &flags, fileSystem,
                             MAX_PATH + 1))
    return false;
  out.label = String::Wide(label);
  out.fileSystem = String::Wide(fileSystem);
  out.serial = serial;
  out.flags = flags;
  return true;
}

bool VolumeIsReadOnlyW(const WChar* path) {
  VolumeFacts facts;
  // A drive without a readable volume, such as one with no disk inserted, also answers true.
  return !VolumeFactsW(path, facts) || (facts.flags & FILE_READ_ONLY_VOLUME);
}

bool DriveSpace(const char* path, uint64_t& freeBytes, uint64_t& totalBytes) {
  // The converted path is a temporary that lives until the end of the full expression, so its
  // pointer stays valid throughout the call.
  return DriveSpaceW(WidePath(path).w_str(), freeBytes, totalBytes);
}
bool DriveExists(const char* path) { return DriveExistsW(WidePath(path).w_str()); }
uint32_t DriveKind(const char* path) { return DriveKindW(WidePath(path).w_str()); }

}  // namespace tv
