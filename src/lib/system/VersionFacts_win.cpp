// Reading the version facts of the running system.
#include <windows.h>

#include "lib/system/SystemFunctions.h"
#include "lib/system/VersionFacts.h"

namespace tv {
namespace {

// System metrics of the XP editions and of Server 2003 R2.
constexpr int kMetricTabletPc = 86;
constexpr int kMetricMediaCenter = 87;
constexpr int kMetricStarter = 88;
constexpr int kMetricServerR2 = 89;

// GetVersionExW reports 6.2 to programs that do not declare the newer
// versions in their manifest; RtlGetVersion reports what the system is.
bool QueryExtended(OSVERSIONINFOEXW& info) {
  info = OSVERSIONINFOEXW{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (auto rtlGetVersion = SystemFunction<SystemFn::kRtlGetVersion>()) {
    if (rtlGetVersion(&info) == 0) return true;
    info = OSVERSIONINFOEXW{};
    info.dwOSVersionInfoSize = sizeof(info);
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
#pragma GCC diagnostic pop
}

VersionFacts ReadVersionFacts() {
  DWORD savedError = GetLastError();
  VersionFacts v;
  OSVERSIONINFOEXW info;
  bool extended = QueryExtended(info);
  if (!extended) {
    info = OSVERSIONINFOEXW{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
#pragma GCC diagnostic pop
  }
  v.major = info.dwMajorVersion;
  v.minor = info.dwMinorVersion;
  v.platform = info.dwPlatformId;
  // The 95/98/ME family keeps the version in the high word of the build.
  v.build = v.platform == kPlatformWindows9x ? LOWORD(info.dwBuildNumber) : info.dwBuildNumber;
  v.servicePack = String::Wide(info.szCSDVersion);
  v.servicePack = FromUtf16(v.servicePack, kCodePageAnsi);
  if (extended) {
    v.servicePackMajor = info.wServicePackMajor;
    v.servicePackMinor = info.wServicePackMinor;
    v.suiteMask = info.wSuiteMask;
    v.productType = info.wProductType;
  }
  if (v.platform == kPlatformNT && v.major > 5) {
    DWORD code = 0;
    if (SystemFunction<SystemFn::kGetProductInfo>()(v.major, v.minor, v.servicePackMajor, v.servicePackMinor, &code)) {
      v.productCode = code;
    }
  }
  if (v.major > 4) {
    SYSTEM_INFO si{};
    SystemFunction<SystemFn::kGetNativeSystemInfo>()(&si);
    v.native64 = si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                 si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
  }
  if (v.platform == kPlatformNT && v.major == 5) {
    v.tabletPc = GetSystemMetrics(kMetricTabletPc) != 0;
    v.mediaCenter = GetSystemMetrics(kMetricMediaCenter) != 0;
    v.starter = GetSystemMetrics(kMetricStarter) != 0;
    v.serverR2 = GetSystemMetrics(kMetricServerR2) != 0;
  }
  SetLastError(savedError);
  return v;
}

}  // namespace

const VersionFacts& CurrentVersionFacts() {
  // A function-local static: the first caller, on whichever thread, reads
  // the facts; concurrent first callers wait for it.
  static const VersionFacts facts = ReadVersionFacts();
  return facts;
}

}  // namespace tv
