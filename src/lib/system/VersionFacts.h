// What the engine knows about the Windows version it runs on, the predicates
// other areas ask, and the operating system's display name.
//
// The facts are a plain record so that the naming rules are pure functions:
// the build host checks them against a table of versions that no single test
// machine can show.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

enum Platform : uint32_t {
  kPlatformWin32s = 0,
  kPlatformWindows9x = 1,  // 95, 98, ME
  kPlatformNT = 2,
};

// Product type of the extended version facts.
inline constexpr uint8_t kProductWorkstation = 1;  // anything else counts as a server

// Suite mask bits.
enum Suite : uint32_t {
  kSuiteEnterprise = 0x0002,
  kSuiteEmbedded = 0x0040,
  kSuiteDatacenter = 0x0080,
  kSuitePersonal = 0x0200,
  kSuiteBlade = 0x0400,
  kSuiteStorageServer = 0x2000,
  kSuiteComputeServer = 0x4000,
};

struct VersionFacts {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t platform = kPlatformNT;
  String servicePack;  // "Service Pack 1", or empty
  uint16_t servicePackMajor = 0;
  uint16_t servicePackMinor = 0;
  uint32_t suiteMask = 0;
  uint8_t productType = 0;
  // The product-information code (asked above version 5 only); 0 unknown.
  uint32_t productCode = 0;
  // The processor is natively x64 or Itanium (asked above version 4 only).
  bool native64 = false;
  // XP editions and the second release of Server 2003, as the system
  // metrics report them.
  bool mediaCenter = false;
  bool starter = false;
  bool tabletPc = false;
  bool serverR2 = false;
};

bool IsNtFamily(const VersionFacts& v);
bool Is9xFamily(const VersionFacts& v);
bool Is95Or98(const VersionFacts& v);
bool IsVistaOrLater(const VersionFacts& v);
// Decorated wizard buttons need an NT system above 5.2, or 5.2 as a server.
bool ShowsDecoratedButtons(const VersionFacts& v);
bool Is7OrLater(const VersionFacts& v);
bool Is10OrLater(const VersionFacts& v);
bool IsWindows7Workstation(const VersionFacts& v);
bool IsNative64(const VersionFacts& v);

// Options of OsName.
enum OsNameOption : uint32_t {
  kOsNameNoServicePack = 0x1,
  kOsNameNoDetails = 0x2,  // no edition words, no " x64"
};

// "Windows 10 Professional x64", "Windows 7 Ultimate Service Pack 1", ...
String OsName(const VersionFacts& v, uint32_t options = 0);

// The edition words of a product code (" Ultimate"), or "" for codes
// without words.
const char* ProductCodeWords(uint32_t productCode);

// The facts of the running system, read once per process on first use (from
// any thread) and kept. Windows only.
const VersionFacts& CurrentVersionFacts();

}  // namespace tv
