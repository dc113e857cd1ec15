#include "lib/file/Drives.h"

namespace tv {

uint32_t DriveKindFromSystemType(uint32_t systemType) {
  // The system's values: 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk.
  switch (systemType) {
    case 2:
      return drivekind::kPresent | drivekind::kRemovable;
    case 3:
      return drivekind::kPresent | drivekind::kFixed;
    case 4:
      return drivekind::kPresent | drivekind::kNetwork;
    case 5:
      return drivekind::kPresent | drivekind::kRemovable | drivekind::kCdRom;
    case 6:
      return drivekind::kPresent | drivekind::kRamDisk;
    default:
      return 0;
  }
}

}  // namespace tv
