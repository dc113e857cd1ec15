// Version predicates and the operating system's display name.
#include "lib/system/VersionFacts.h"

namespace tv {

bool IsNtFamily(const VersionFacts& v) { return v.platform == kPlatformNT; }
// The major version is tested too, so a record of this platform with another major fails here,
// though OsName still names it through AppendWindows9xName.
bool Is9xFamily(const VersionFacts& v) { return v.platform == kPlatformWindows9x && v.major == 4; }
// Minors are matched exactly: 4.0 and 4.10 pass, while ME, which is 4.90, does not.
bool Is95Or98(const VersionFacts& v) { return Is9xFamily(v) && (v.minor == 0 || v.minor == 10); }
bool IsVistaOrLater(const VersionFacts& v) { return IsNtFamily(v) && v.major > 5; }
bool ShowsDecoratedButtons(const VersionFacts& v) {
  if (!IsNtFamily(v)) return false;
  // Only major 5 needs the minor and the product type. 4.0 gives false and 6.0 true here; 5.1
  // falls through to false, and 5.2 is true for a server but false for a workstation.
  if (v.major != 5) return v.major > 5;
  return v.minor > 2 || (v.minor == 2 && v.productType != kProductWorkstation);
}
// The minor counts only within major 6: 6.0 fails, 6.1 passes, and 10.0 passes on its major
// although its minor is 0.
bool Is7OrLater(const VersionFacts& v) { return IsNtFamily(v) && (v.major > 6 || (v.major == 6 && v.minor >= 1)); }
bool Is10OrLater(const VersionFacts& v) { return IsNtFamily(v) && v.major > 9; }
bool IsWindows7Workstation(const VersionFacts& v) {
  return IsNtFamily(v) && v.major == 6 && v.minor == 1 && v.productType == kProductWorkstation;
}
bool IsNative64(const VersionFacts& v) { return v.native64; }

namespace {

struct ProductWords {
  uint32_t code;
  const char* words;
};

// Each text starts with a space because OsName appends it straight after the version name. Codes
// without a row, such as 19 or 34, add nothing to the name.
const ProductWords kProductWords[] = {
    {1, " Ultimate"},
    {2, " Home Basic"},
    {3, " Home Premium"},
    {4, " Enterprise"},
    {5, " Home Basic N"},
    {6, " Business"},
    {7, " Server Standard"},
    {8, " Datacenter"},
    {9, " Small Business Server"},
    {10, " Enterprise"},
    {11, " Starter"},
    {12, " Datacenter (core)"},
    {13, " Server Standard (core)"},
    {14, " Enterprise (core)"},
    {15, " Enterprise for Itanium"},
    {16, " Business N"},
    {17, " Web Server"},
    {18, " Cluster Server"},
    {20, " Storage Server Express"},
    {21, " Storage Server Standard"},
    {22, " Storage Server Workgroup"},
    {23, " Storage Server Enterprise"},
    {24, " for Windows Essential Server Solutions"},
    {25, " Small Business Server Premium"},
    {26, " Home Premium N"},
    {27, " Enterprise N"},
    {28, " Ultimate N"},
    {29, " Web Server (core)"},
    {30, " Essential Business Server Management Server"},
    {31, " Essential Business Server Security Server"},
    {32, " Essential Business Server Messaging Server"},
    {33, " Server Foundation"},
    {35, " for Windows Essential Server Solutions (without Hyper-V)"},
    {36, " Server Standard (without Hyper-V)"},
    {37, " Server Datacenter (without Hyper-V)"},
    {38, " Server Enterprise (without Hyper-V)"},
    {39, " Server Datacenter (without Hyper-V) (core)"},
    {40, " Server Standard (without Hyper-V) (core)"},
    {41, " Server Enterprise (without Hyper-V) (core)"},
    {42, " Hyper-V Server"},
    {43, " Storage Server Express (core)"},
    {44, " Storage Server Standard (core)"},
    {45, " Storage Server Workgroup (core)"},
    {46, " Storage Server Enterprise (core)"},
    {47, " Starter N"},
    {48, " Professional"},
    {49, " Professional N"},
    {56, " MultiPoint Server"},
    {57, " MultiPoint Server (core)"},
    {63, " Small Business Server Premium (core)"},
    {64, " Cluster Server (without Hyper-V)"},
};

bool Has(const VersionFacts& v, uint32_t suite) { return (v.suiteMask & suite) != 0; }
bool IsWorkstation(const VersionFacts& v) { return v.productType == kProductWorkstation; }

// Minors are taken as ranges: below 10 is 95, 10 to 89 is 98, and 90 upwards is ME. The builds are
// compared whole, so v.build must hold the low word alone, as ReadVersionFacts stores it; with the
// version still in the high word neither suffix would match.
void AppendWindows9xName(String& name, const VersionFacts& v) {
  if (v.major != 4) {
    name.AppendFormat("9x %u.%u", v.major, v.minor);
  } else if (v.minor < 10) {
    name.Append("95");
    if (v.build == 1111) name.Append(" OSR2");
  } else if (v.minor < 90) {
    name.Append("98");
    if (v.build == 2222) name.Append(" SE");
  } else {
    name.Append("ME");
  }
}

void AppendVersion5Name(String& name, const VersionFacts& v, bool details) {
  switch (v.minor) {
    case 0:
      name.Append("2000");
      if (!details) break;
      if (IsWorkstation(v)) name.Append(" Professional");
      else if (Has(v, kSuiteEnterprise)) name.Append(" Advanced Server");
      else if (Has(v, kSuiteDatacenter)) name.Append(" Datacenter Server");
      else name.Append(" Server");
      break;
    case 1:
      name.Append("XP");
      if (!details) break;
      // The personal bit alone chooses between Home and Professional. The words after it are
      // independent and add up in this order, so a personal system with mediaCenter set becomes
      // "XP Home Media Center".
      name.Append(Has(v, kSuitePersonal) ? " Home" : " Professional");
      if (Has(v, kSuiteEmbedded)) name.Append(" Embedded");
      if (v.mediaCenter) name.Append(" Media Center");
      if (v.starter) name.Append(" Starter");
      if (v.tabletPc) name.Append(" Tablet PC");
      break;
    case 2:
      // The 64-bit XP shares version 5.2 with Server 2003, so this test has to come before the
      // server names. OsName adds " x64" only above major 5, so the result here carries no such
      // suffix.
      if (IsWorkstation(v) && v.native64) {
        name.Append(details ? "XP Professional" : "XP");
        break;
      }
      name.Append(Has(v, kSuiteStorageServer) ? "Storage Server 2003" : "Server 2003");
      // R2 is part of the product's name and not an edition word, so it is added before the
      // details check and stays under kOsNameNoDetails.
      if (v.serverR2) name.Append(" R2");
      if (!details) break;
      if (Has(v, kSuiteEnterprise)) name.Append(" Enterprise");
      else if (Has(v, kSuiteDatacenter)) name.Append(" Datacenter");
      else if (Has(v, kSuiteBlade)) name.Append(" Web");
      else if (Has(v, kSuiteComputeServer)) name.Append(" Compute Cluster");
      break;
    default:
      name.AppendFormat("NT 5.%u", v.minor);
      break;
  }
}

// The server editions of 2008 and 2008 R2 come from the suites when the
// system gave no product code.
void AppendServerSuiteWords(String& name, const VersionFacts& v) {
  // With a product code, OsName appends the table's words afterwards, and suite words here would
  // name the edition twice. A code that has no row in the table also stops the suite words.
  if (v.productCode != 0) return;
  // Datacenter is tested first, so a mask with both bits set gives " Datacenter".
  if (Has(v, kSuiteDatacenter)) name.Append(" Datacenter");
  else if (Has(v, kSuiteEnterprise)) name.Append(" Enterprise");
}

void AppendVersion6Name(String& name, const VersionFacts& v, bool details) {
  const bool workstation = IsWorkstation(v);
  switch (v.minor) {
    case 0:
      if (workstation) {
        name.Append("Vista");
        // The same fallback as for the servers: the suite speaks only when there is no product
        // code to supply the edition later.
        if (details && v.productCode == 0 && Has(v, kSuitePersonal)) name.Append(" Home");
      } else {
        name.Append("Server 2008");
        if (details) AppendServerSuiteWords(name, v);
      }
      break;
    case 1:
      if (workstation) {
        name.Append("7");
      } else {
        name.Append("Server 2008 R2");
        if (details) AppendServerSuiteWords(name, v);
      }
      break;
    case 2:
      name.Append(workstation ? "8" : "Server 2012");
      break;
    case 3:
      name.Append(workstation ? "8.1" : "Server 2012 R2");
      break;
    case 4:
      name.Append("10 alpha");
      break;
    default:
      name.AppendFormat("NT 6.%u", v.minor);
      break;
  }
}

}  // namespace

// Scans the table from the top. The result is never null and points to a string literal, so
// callers can append it unchecked and need not free it.
const char* ProductCodeWords(uint32_t productCode) {
  for (const ProductWords& row : kProductWords) {
    if (row.code == productCode) return row.words;
  }
  return "";
}

// Builds the name in order: version, edition words, " x64", service pack. For example, 6.1 on a
// workstation with product code 1, native64 and "Service Pack 1" gives "Windows 7 Ultimate x64
// Service Pack 1"; with kOsNameNoDetails it gives "Windows 7 Service Pack 1".
String OsName(const VersionFacts& v, uint32_t options) {
  const bool details = (options & kOsNameNoDetails) == 0;
  String name("Windows ");
  if (v.platform == kPlatformWin32s) {
    name.AppendFormat("%u.%u", v.major, v.minor);
  } else if (v.platform == kPlatformWindows9x) {
    AppendWindows9xName(name, v);
  } else if (v.major == 5) {
    AppendVersion5Name(name, v, details);
  } else if (v.major == 6) {
    AppendVersion6Name(name, v, details);
  } else if (v.major == 10) {
    name.Append(IsWorkstation(v) ? "10" : "Server 2016");
  } else {
    name.AppendFormat("NT %u.%u", v.major, v.minor);
  }
  // Major 5 is left out because AppendVersion5Name has already added its edition words from the
  // suites and flags.
  if (details && v.platform == kPlatformNT && v.major > 5) {
    name.Append(ProductCodeWords(v.productCode));
    if (v.native64) name.Append(" x64");
  }
  if ((options & kOsNameNoServicePack) == 0 && !v.servicePack.IsEmpty()) {
    // The space is added only when the text brings none of its own. At(0) is valid because the
    // condition above rules out an empty text.
    if (v.servicePack.At(0) != ' ') name.Append(' ');
    name.Append(v.servicePack);
  }
  name.Trim();
  return name;
}

}  // namespace tv
