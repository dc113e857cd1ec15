// The product's registration under the Windows Uninstall key: where it lives
// and the names of its values. The installation writes them (in the order of
// kUninstallValueOrder), the uninstaller and the next installation read them
// back, so both sides take the names from here.
#pragma once

namespace tv {

// The Uninstall key under HKEY_LOCAL_MACHINE, in the registry's default
// (32-bit) view; a product's key is this path, a backslash and the uninstall
// key name (the name /u: is given).
inline constexpr char kUninstallRootPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The access the registration opens the product's key with.
inline constexpr unsigned kUninstallKeyAccess = 0x2000F;

// The environment key whose "Path" value the PATH adding edits.
inline constexpr char kSystemEnvironmentPath[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr char kSystemPathValue[] = "Path";

namespace uninstallkey {
inline constexpr char kUninstallString[] = "UninstallString";
inline constexpr char kQuietUninstallString[] = "QuietUninstallString";
inline constexpr char kDisplayName[] = "DisplayName";
inline constexpr char kInstallSource[] = "InstallSource";
inline constexpr char kPublisher[] = "Publisher";
inline constexpr char kBitness[] = "Bitness";
inline constexpr char kDisplayVersion[] = "DisplayVersion";
inline constexpr char kNoDowngradeBelow[] = "NoDowngradeBelow";
inline constexpr char kDisplayIcon[] = "DisplayIcon";
inline constexpr char kVersionMajor[] = "VersionMajor";
inline constexpr char kVersionMinor[] = "VersionMinor";
// The product key, as written: "Software\\" and the product name.
inline constexpr char kProductRegistry[] = "ProductRegistry";
inline constexpr char kProductStartMenu[] = "ProductStartMenu";  // UTF-16
inline constexpr char kSharedPath[] = "SharedPath";
inline constexpr char kProductFonts[] = "ProductFonts";
// Decimal texts of the script options (run-time bits included) and of the
// payload header's product options.
inline constexpr char kProductFlags[] = "ProductFlags";
inline constexpr char kProductFlags2[] = "ProductFlags2";
inline constexpr char kUninstallBatch1[] = "UninstallBatch1";
inline constexpr char kUninstallBatch2[] = "UninstallBatch2";
// The shared files counted for this product: each in double quotes, joined by ";".
inline constexpr char kSharedFiles[] = "SharedFiles";
inline constexpr char kUninstallSubdir[] = "UninstallSubdir";
inline constexpr char kShortcutMode[] = "ShortcutMode";
inline constexpr char kNotifyUrl[] = "NotifyURL";
inline constexpr char kEstimatedSize[] = "EstimatedSize";
inline constexpr char kDisplayTitle[] = "DisplayTitle";
inline constexpr char kTitleColor[] = "TitleColor";
inline constexpr char kTitleSize[] = "TitleSize";
inline constexpr char kTopColor[] = "TopColor";
inline constexpr char kBottomColor[] = "BottomColor";
inline constexpr char kMonoColor[] = "MonoColor";
inline constexpr char kTitleShadow[] = "TitleShadow";
inline constexpr char kTitlePosition[] = "TitlePosition";
inline constexpr char kTitleFont[] = "TitleFont";
inline constexpr char kTaskbarText[] = "TaskbarText";
inline constexpr char kCopyrightText[] = "CopyrightText";  // UTF-16
inline constexpr char kCopyrightFont[] = "CopyrightFont";
inline constexpr char kCopyrightSize[] = "CopyrightSize";
inline constexpr char kCopyrightColor[] = "CopyrightColor";  // "%02X%02X%02X" red, green, blue
inline constexpr char kCopyrightPos[] = "CopyrightPos";
inline constexpr char kBitmapSize[] = "BitmapSize";
inline constexpr char kBitmapTpi[] = "BitmapTPI";
inline constexpr char kStretchMode[] = "StretchMode";
inline constexpr char kInstallLocation[] = "InstallLocation";  // UTF-16
// "m/d/y h:ii:ssap" of the time of the installation.
inline constexpr char kInstallDate[] = "InstallDate";
}  // namespace uninstallkey

// Files the installation leaves in the uninstall data folder for the
// uninstaller and the system.
inline constexpr char kProductIconFileName[] = "product.ico";
inline constexpr char kUninstallIconFileName[] = "uninstall.ico";
inline constexpr char kBackgroundPictureFileName[] = "Installer Background.BMP";

}  // namespace tv
