#include "lib/file/Drives.h"

#include <windows.h>

#include <string>

#include "lib/file/PathEncoding.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

std::wstring Root(const WChar* path) {
  std::wstring p = path ? path : L"";
  if (p.size() >= 2 && p[1] == L':') return p.substr(0, 2) + L"\\";
  if (p.size() >= 2 && p[0] == L'\\' && p[1] == L'\\') {
    size_t server = p.find(L'\\', 2);
    if (server == std::wstring::npos) return p + L"\\";
    size_t share = p.find(L'\\', server + 1);
    return (share == std::wstring::npos ? p : p.substr(0, share)) + L"\\";
  }
  return std::wstring();
}

}  // namespace

String DriveRootW(const WChar* path) {
  std::wstring root = Root(path);
  return Utf16FromWide(root);
}

bool DriveSpaceW(const WChar* path, uint64_t& freeBytes, uint64_t& totalBytes) {
  std::wstring root = Root(path);
  freeBytes = totalBytes = 0;
  ULARGE_INTEGER available, total, free;
  auto freeSpaceEx = SystemFunction<SystemFn::kGetDiskFreeSpaceExW>();
  if (freeSpaceEx && freeSpaceEx(root.empty() ? nullptr : root.c_str(), &available, &total, &free)) {
    freeBytes = available.QuadPart;
    totalBytes = total.QuadPart;
    return true;
  }
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
  if (!GetDiskFreeSpaceW(root.empty() ? nullptr : root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                         &clusters))
    return false;
  uint64_t cluster = uint64_t(sectorsPerCluster) * bytesPerSector;
  freeBytes = cluster * freeClusters;
  totalBytes = cluster * clusters;
  return true;
}

uint32_t BytesPerClusterW(const WChar* path) {
  std::wstring root = Root(path);
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
  if (!GetDiskFreeSpaceW(root.empty() ? nullptr : root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                         &clusters))
    return 0;
  return sectorsPerCluster * bytesPerSector;
}

bool DriveExistsW(const WChar* path) {
  std::wstring root = Root(path);
  return GetDriveTypeW(root.empty() ? nullptr : root.c_str()) != DRIVE_NO_ROOT_DIR;
}

uint32_t DriveKindW(const WChar* path) {
  std::wstring root = Root(path);
  return DriveKindFromSystemType(GetDriveTypeW(root.empty() ? nullptr : root.c_str()));
}

bool DriveIsNetworkW(const WChar* path) { return (DriveKindW(path) & drivekind::kNetwork) != 0; }

bool DriveIsRemovableW(const WChar* path) {
  return (DriveKindW(path) & (drivekind::kRemovable | drivekind::kCdRom | drivekind::kRamDisk)) != 0;
}

bool VolumeFactsW(const WChar* path, VolumeFacts& out) {
  std::wstring root = Root(path);
  wchar_t label[MAX_PATH + 1] = {}, fileSystem[MAX_PATH + 1] = {};
  DWORD serial = 0, maxComponent = 0, flags = 0;
  if (!GetVolumeInformationW(root.empty() ? nullptr : root.c_str(), label, MAX_PATH + 1, &serial, &maxComponent,
                             &flags, fileSystem, MAX_PATH + 1))
    return false;
  out.label = String::Wide(label);
  out.fileSystem = String::Wide(fileSystem);
  out.serial = serial;
  out.flags = flags;
  return true;
}

bool VolumeIsReadOnlyW(const WChar* path) {
  VolumeFacts facts;
  return !VolumeFactsW(path, facts) || (facts.flags & FILE_READ_ONLY_VOLUME);
}

bool DriveSpace(const char* path, uint64_t& freeBytes, uint64_t& totalBytes) {
  return DriveSpaceW(WidePath(path).w_str(), freeBytes, totalBytes);
}
bool DriveExists(const char* path) { return DriveExistsW(WidePath(path).w_str()); }
uint32_t DriveKind(const char* path) { return DriveKindW(WidePath(path).w_str()); }

}  // namespace tv
