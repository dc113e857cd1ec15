/*
 * Judges the running Windows by the version facts passed in: it maps them to a kind, tests that
 * kind against a mask of excluded ones, compares the version with a minimum and words that minimum
 * as text.
 */
#include "install/SequenceChecks.h"

#include "payload/PayloadFormat.h"

namespace tv {

namespace {

bool Workstation(const VersionFacts& v) { return v.productType == kProductWorkstation; }

}  // namespace

// Returns a bit number, not a mask, or -1 for a version it does not know.
int WindowsKindOf(const VersionFacts& v) {
  using namespace WindowsKindBit;
  if (v.platform == kPlatformWindows9x) {
    if (v.major != 4) return -1;
    if (v.minor < 10) return k95;
    return v.minor < 90 ? k98 : kMe;
  }
  if (v.platform != kPlatformNT) return -1;
  if (v.major == 4) return kNt4;
  if (v.major == 5) {
    switch (v.minor) {
      case 0:
        return k2000;
      case 1:
        return kXp;
      // XP Professional x64 carries version 5.2 as well.
      case 2:
        return Workstation(v) && v.native64 ? kXp : kServer2003;
      default:
        return -1;
    }
  }
  if (v.major == 6) {
    switch (v.minor) {
      case 0:
        return Workstation(v) ? kVista : kServer2008;
      case 1:
        return Workstation(v) ? k7 : kServer2008R2;
      case 2:
        return Workstation(v) ? k8 : kServer2012;
      case 3:
        return Workstation(v) ? k81 : kServer2012R2;
      default:
        return -1;
    }
  }
  // Windows 11 also reports major version 10 and so counts as k10; servers later than 2016 count
  // as kServer2016.
  if (v.major >= 10) return Workstation(v) ? k10 : kServer2016;
  return -1;
}

bool IsExcludedWindows(const VersionFacts& v, uint32_t excludedKinds) {
  const int kind = WindowsKindOf(v);
  // The sign is tested first because a shift by -1 is undefined; an unknown Windows is thus never
  // excluded.
  return kind >= 0 && (excludedKinds & (uint32_t{1} << kind)) != 0;
}

bool IsBelowMinimumWindows(const VersionFacts& v, const WindowsVersion& minimum) {
  if (minimum.IsZero()) return false;
  const int64_t running[] = {v.major, v.minor, v.build, v.platform, v.servicePackMajor};
  const int64_t wanted[] = {minimum.Major, minimum.Minor, minimum.Build, minimum.Platform, minimum.ServicePack};
  // The first field that differs decides: 10.0.19045 passes a minimum of 10.0.17763 whatever the
  // service packs. Equal versions are not below.
  for (int i = 0; i < 5; ++i) {
    if (running[i] != wanted[i]) return running[i] < wanted[i];
  }
  return false;
}

// Zero parts are left out: 6.1 with build 7601 and service pack 1 gives "6.1.7601 Service Pack 1",
// 10.0 alone gives "10.0".
String MinimumWindowsText(const WindowsVersion& minimum) {
  String text;
  text.AppendFormat("%d.%d", minimum.Major, minimum.Minor);
  if (minimum.Build != 0) text.AppendFormat(".%d", minimum.Build);
  if (minimum.ServicePack != 0) text.AppendFormat(" Service Pack %d", minimum.ServicePack);
  return text;
}

}  // namespace tv
