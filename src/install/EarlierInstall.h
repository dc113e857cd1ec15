// The earlier installation of the product, as the Uninstall key that its
// registration wrote describes it, and the few other values of that key that
// the questions over an earlier installation read.
#pragma once

#include "install/InstallState.h"
#include "lib/text/String.h"

namespace tv {

// The Windows Uninstall key under HKEY_LOCAL_MACHINE, in the registry's
// default view (where the registration writes it).
inline constexpr char kUninstallKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Value names of a product's Uninstall key.
namespace uninstallvalue {
inline constexpr char kInstallLocation[] = "InstallLocation";
inline constexpr char kDisplayVersion[] = "DisplayVersion";
inline constexpr char kSharedFiles[] = "SharedFiles";
inline constexpr char kProductStartMenu[] = "ProductStartMenu";
inline constexpr char kQuietUninstallString[] = "QuietUninstallString";
inline constexpr char kUninstallString[] = "UninstallString";
inline constexpr char kNoDowngradeBelow[] = "NoDowngradeBelow";
}  // namespace uninstallvalue

// A value named by one full registry path ("HKLM\SOFTWARE\Product\Folder"):
// the key's path and the value's name, cut at the last backslash. False when
// there is no backslash or no name after it.
bool SplitValuePath(const String& path, String& keyPath, String& valueName);

// Reads the earlier installation: the product's key under the Uninstall key
// named by keyName, or, for an empty InstallLocation, the previous location
// value (deleted after reading when deletePreviousValue). present says whether
// that folder exists. Windows only.
EarlierInstallation ReadEarlierInstallation(const String& keyName, const String& previousLocationValue,
                                            bool deletePreviousValue);

// One text value of the product's Uninstall key; empty when it or the key is
// missing. Windows only.
String ReadUninstallValue(const String& keyName, const char* valueName);

}  // namespace tv
