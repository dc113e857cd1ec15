// The settings model: every field of the installation script under the name
// the rest of the engine uses, the two option words with their bit names, and
// the language table. The order in which the fields are stored lives in one
// place only, the field table of ScriptFields.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

// ---- Script options: bit n of the 64-bit option word ("ProductFlags") -----
namespace ScriptOption {
inline constexpr int kMustUninstallEarlier = 0;  // with MustUninstallVersion
inline constexpr int kUninstallerStartMenuShortcut = 1;
inline constexpr int kUninstallSupport = 2;  // uninstaller, Uninstall.DAT, earlier-installation detection
inline constexpr int kAskBeforeRemovingFonts = 4;
inline constexpr int kCompressedArchive = 5;  // archive blocks are zlib streams
inline constexpr int kLogging = 6;            // write Install.LOG
inline constexpr int kFolderPage = 7;
inline constexpr int kOneInstallationAtATime = 8;
inline constexpr int kAutomaticUninstall = 9;
inline constexpr int kUninstallRemovesFolder = 10;
inline constexpr int kReplaceAtRestart = 11;
inline constexpr int kAddToPath = 12;
inline constexpr int kRebootNeeded = 14;  // set at run time
inline constexpr int kBackgroundPicture = 15;
inline constexpr int kAddOn = 16;  // an add-on of a master product (MasterKeyName, MasterProductName)
inline constexpr int kAskBeforeRemovingSharedFiles = 17;
inline constexpr int kVerifyWrites = 18;
inline constexpr int kClearAttributesOnFailure = 19;
inline constexpr int kLogShortcuts = 20;
inline constexpr int kNoCompletionNotice = 22;
inline constexpr int kPostInstallationBatchOption = 24;
inline constexpr int kInstallationExitBatchOption = 25;
inline constexpr int kHideUninstallBatch1 = 26;
inline constexpr int kHideUninstallBatch2 = 27;
inline constexpr int kNoInstallTypeQuestion = 28;
inline constexpr int kNoBackgroundWindow = 29;
inline constexpr int kAskBeforeCreatingFolder = 31;
inline constexpr int kEngineCheck = 32;  // test the engine checksum
inline constexpr int kUninstallerDesktopShortcut = 33;
inline constexpr int kStartMenuPage = 34;
inline constexpr int kUninstallerErrorBoxes = 35;
inline constexpr int kCompareVersions = 36;
inline constexpr int kNoDriveRoot = 37;
inline constexpr int kUninstallerShortcutInDataFolder = 38;
inline constexpr int kFullScreenBackground = 40;
inline constexpr int kAskRestartInAutomaticMode = 41;
inline constexpr int kKeepBackgroundTitle = 42;
inline constexpr int kNoGreeting = 43;
inline constexpr int kAskBeforeUpgrading = 44;
inline constexpr int kRestartAfterUninstall = 45;  // set at run time
inline constexpr int kReadmeFiles = 46;
inline constexpr int kLicenceFiles = 47;
inline constexpr int kNoPathsInProgress = 49;
inline constexpr int kGrantFolderRights = 50;
inline constexpr int kUninstallerProgressWindow = 51;
inline constexpr int kPageIcons = 52;
inline constexpr int kRebootMarkerFile = 53;
inline constexpr int kKeepInstallLog = 54;
inline constexpr int kDriveTest = 55;
inline constexpr int kNoUninstallForNewFolder = 56;
inline constexpr int kReadmeCheckBox = 57;
inline constexpr int kInstallLogShortcut = 59;
inline constexpr int kGrantSharedFolderRights = 62;
}  // namespace ScriptOption

constexpr uint64_t ScriptOptionMask(int bit) { return uint64_t{1} << bit; }

struct ScriptOptionName {
  const char* name;
  int bit;
};
// The named script option bits, for project files and dumps; bits without a
// name are set by number.
extern const ScriptOptionName kScriptOptionNames[];
extern const size_t kScriptOptionNameCount;

// ---- Records inside the script ---------------------------------------------

// Six int32 in the date-and-time layout: year, month, day, hour, minute, second.
struct ScriptDate {
  int32_t Year = 0;
  int32_t Month = 0;  // 0: no date
  int32_t Day = 0;
  int32_t Hour = -1;  // -1: no time
  int32_t Minute = 0;
  int32_t Second = 0;

  bool IsNoDate() const { return Month == 0; }
};

// The 20-byte Windows version record of the minimum version; all zero means no
// minimum.
struct WindowsVersion {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Build = 0;
  int32_t Platform = 0;
  int32_t ServicePack = 0;

  bool IsZero() const { return Major == 0 && Minor == 0 && Build == 0 && Platform == 0 && ServicePack == 0; }
};

// The layout (0 plain, 1 side picture, 2 banner) of each wizard page.
struct PageLayouts {
  int32_t Greeting = 0;
  int32_t Language = 0;
  int32_t Licence = 0;
  int32_t Readme = 0;
  int32_t InstallationFolder = 0;
  int32_t StartMenuFolder = 0;
  int32_t Progress = 0;
  int32_t Summary = 0;
};

// A file deleted on a condition (stored in "[ConditionalDelete]").
struct FileDeletion {
  String FileSpec;
  int8_t Kind = 0;
  String Argument;  // a date text for the date conditions
  int8_t Flags = 0;
};

struct FileAssociation {
  int32_t Mode = 0;  // 0 take over, 1 also default verb, 2 OpenWithProgids only
  String Extension;
  String Class;
  String Label;
  String Verb;
  String VerbLabel;
  String Command;
  String Language;  // UTF-16: the one wizard language it applies to, or empty
  String Icon;
};

// One shortcut of the script. The second text is kept as UTF-8.
struct ShortcutEntry {
  String Target;
  String Name;  // UTF-8
  String Icon;
  String Arguments;
  String WorkingFolder;
  uint8_t Desktop = 0;
  uint8_t StartMenu = 0;
  uint8_t Startup = 0;
  String Folder;
  uint8_t Keep = 0;
  uint8_t ShowMode = 0;
};

// A further value written into the product's Uninstall key.
struct RegistrationValue {
  String Name;
  uint8_t Type = 1;
  String Value;
};

// An application closed before files are replaced or removed.
struct AutoCloseEntry {
  String WindowClass;
  String WindowTitle;
  String ApplicationName;
  uint8_t Action = 0;
  uint8_t PhaseMask = 1;
};

// The texts of every language: Texts[n][language] is text n in that
// language (UTF-16). Names are UTF-16 too.
struct LanguageTable {
  Array Names;
  Vector<Array> Texts;
};

// Name of the language that becomes current after reading, unless there is none.
inline constexpr WChar kDefaultLanguageName[] = TV_W("English");

// ---- The settings ------------------------------------------------------------
struct Settings {
  uint64_t ScriptOptions = 0;
  uint8_t AutomaticModeOverride = 0;  // 1 on, 2 off, other: the command line decides
  String TaskbarText;
  String DisplayTitle;  // UTF-16
  double TitleSize = 0;
  int32_t ProgressWindowPosition = 27;
  uint16_t MinimumStatusTime = 0;  // ms, at most 9,999
  uint8_t ShortcutMode = 0;        // 1: all users
  ScriptDate UninstallerDate;
  String Publisher;
  String ProductName;  // DisplayName
  String ProductDescription;
  uint8_t Bitness = 0;  // 1: 64-bit Windows only, 2: 32-bit only
  uint8_t SharedFolderBase = 0;
  String SharedPath;
  String SharedFolderInInstallationFolder;
  String ProductStartMenu;  // UTF-16
  String DisplayVersion;
  String DefaultInstallationFolder;
  String ProductRegistry;
  String Registry2;          // the author's registry entries of the second kind
  int32_t BitmapSize = 100;  // percent, 0 to 100
  int32_t StretchMode = 0;
  String LinkAddress;
  Array LicenceTexts;  // at most 20
  Array ReadmeTexts;   // at most 20
  String UninstallSubdir;
  String UninstallerFileName;
  String UninstallKeyName;
  String PreviousLocationValue;
  String WizardText;  // UTF-16
  uint8_t SidePictureFrame = 0;
  int32_t TitleColor = 0;
  uint8_t TitleShadow = 0;
  uint8_t TitlePosition = 0;
  String TitleFont;
  int32_t TopColor = 0;
  int32_t BottomColor = 0;
  String BackgroundPicture;
  int32_t BitmapTPI = -1;  // stored only with a picture
  uint8_t CopyrightPos = 0;
  int32_t CopyrightColor = 0;  // the copyright fields are stored only when CopyrightPos is not 0
  double CopyrightSize = 0;
  String CopyrightText;  // UTF-16
  String CopyrightFont;
  String MasterKeyName;  // stored only with script option kAddOn
  String MasterProductName;
  String DesktopFolderName;
  String DesktopFolderIcon;
  String PreInstallationBatch;
  String PostInstallationBatch;
  String InstallationExitBatch;
  String UninstallBatch1;
  String UninstallBatch2;
  String UpgradeBatch;
  String ReinstallBatch;
  WindowsVersion MinimumWindowsVersion;
  uint32_t ExcludedWindowsKinds = 0;
  uint8_t ArchiveInFile = 0;
  uint8_t AdministratorRequirement = 0;
  String LaunchProgram1;
  String LaunchProgram2;
  String LaunchProgram3;
  String NotifyUrlNew;
  String NotifyUrlUpgrade;
  String NotifyUrlDowngrade;
  String NotifyUrlReinstall;
  String NotifyURL;
  String UpgradeQuestionVersion;
  String NoDowngradeBelow;  // at most 255 characters
  String InstallationPassword;
  String MustUninstallVersion;
  String FirewallEntries;
  int64_t ExtraSpace = 0;
  PageLayouts Layouts;
  String UninstallerIcon;  // stored only with script option kUninstallSupport
  Vector<FileDeletion> ConditionalDeletions;
  Vector<FileAssociation> FileAssociations;
  Vector<ShortcutEntry> Shortcuts;
  String RootShortcutTarget;
  String RootShortcutName;
  String TaskbarPinTarget;  // UTF-16
  String TaskbarPinText;    // UTF-16
  Vector<RegistrationValue> RegistrationValues;
  String ProductIcon;
  Vector<AutoCloseEntry> AutoCloseEntries;
  LanguageTable Languages;
  // After the end marker, stored only when one of them is not empty: ".BMP"
  // file bytes for control 1021 of the side-picture look and for the banner.
  // A script that ends at its marker reads them empty, and a reader that
  // stops at the marker never sees them.
  String SidePicture;
  String BannerPicture;

  // Not stored in the script.
  uint32_t ProductOptions = 0;  // the header's option word ("ProductFlags2")
  int32_t CurrentLanguage = 0;

  // The product's key under the Uninstall key and the /u: name: the script's
  // name for it, or else the product name.
  const String& UninstallKey() const { return UninstallKeyName.IsEmpty() ? ProductName : UninstallKeyName; }

  bool HasScriptOption(int bit) const { return (ScriptOptions & ScriptOptionMask(bit)) != 0; }
  void SetScriptOption(int bit, bool on) {
    ScriptOptions = on ? (ScriptOptions | ScriptOptionMask(bit)) : (ScriptOptions & ~ScriptOptionMask(bit));
  }
  bool MonoColor() const { return BottomColor == TopColor; }
};

// ---- Language table ----------------------------------------------------------

// The language named exactly "English" (case-sensitive; the last one when
// several are), else 0.
int32_t DefaultLanguageIndex(const LanguageTable& table);
// Text n in the given language, as stored (UTF-16); empty when there is none.
const String& LanguageText(const LanguageTable& table, int32_t number, int32_t language);

// ---- Installation folder text ------------------------------------------------

enum class FolderTextKind {
  kMasterFolder,   // "<master>...": the master product's folder
  kRegistryValue,  // "HKLM\..." or "HKCU\...": a registry value that holds the folder
  kRelative,       // made absolute against the Program Files folder
};
// Classifies the installation folder text once its placeholders and path
// variables have been replaced.
FolderTextKind ClassifyFolderText(const String& text);
// The Program Files folder that a relative installation folder is joined to:
// for a 64-bit product (Bitness 1) a trailing " (x86)" is removed first.
String ProgramFilesBase(const String& programFiles, uint8_t bitness);

}  // namespace tv
