// The numbers of the language table's texts that the engine shows: one name
// for each (the wording is the author's). Texts 3 to 6, the install-type
// questions, are looked up by the install type's own value.
#pragma once

namespace tv::langtext {

inline constexpr int kTitle = 0;  // the background window's title, the default registration title
inline constexpr int kGreeting = 1;
inline constexpr int kInstallTypeCaption = 2;
inline constexpr int kEarlierFolderFound = 7;
inline constexpr int kInstallingFiles = 8;  // status
inline constexpr int kNoUninstallCommand = 9;
inline constexpr int kFolderMessage = 11;
inline constexpr int kMasterMissing = 12;
inline constexpr int kCorruptionReport = 13;  // replaces the built-in corruption text
inline constexpr int kFolderUnparsable = 14;
inline constexpr int kDriveNotReady = 16;
inline constexpr int kFolderNameInvalid = 17;
inline constexpr int kProgramFilesItself = 18;
inline constexpr int kNotEnoughSpace = 19;
inline constexpr int kQuestionCaption = 20;
inline constexpr int kErrorCaption = 21;  // "Error" when empty
inline constexpr int kFolderExists = 22;
inline constexpr int kFolderWillBeCreated = 23;
inline constexpr int kFolderHeading = 24;
inline constexpr int kFolderNotCreated = 25;
inline constexpr int kPasswordLabel = 27;
inline constexpr int kReadingInstallationData = 29;  // status
inline constexpr int kFolderNotLocal = 30;
inline constexpr int kUnableToWrite = 31;               // heads a failure entry: a file, a shortcut, the uninstall data
inline constexpr int kSavingUninstallInformation = 32;  // status
inline constexpr int kUninstallerName = 33;
inline constexpr int kInstallationComplete = 36;  // status
inline constexpr int kRestartQuestion = 37;
inline constexpr int kDefaultShortcutName = 38;  // one value: the target's file name
inline constexpr int kViewLogQuestion = 40;      // one %s: the log file's path
inline constexpr int kViewLogTitle = 41;
inline constexpr int kCompleted = 42;
inline constexpr int kCompletedCaption = 43;  // also ends the log block of a run without failures
inline constexpr int kNext = 48;
inline constexpr int kCancel = 49;
inline constexpr int kBrowse = 52;
inline constexpr int kFinishing = 54;  // status after the archive check and after the files; a hidden file's line
inline constexpr int kUninstallTitle = 55;
inline constexpr int kWindowsTooOld = 60;
inline constexpr int kExcludedWindows = 61;
inline constexpr int kCheckingArchive = 62;  // status
inline constexpr int kLicenceLead = 63;
inline constexpr int kReadmeLead = 64;
inline constexpr int kPageCaption = 65;  // also the installation's title over the closing questions
inline constexpr int kDriveRoot = 66;
inline constexpr int kUpgradeQuestion = 72;
inline constexpr int kFolderNotWritable = 73;
inline constexpr int kPasswordCaption = 75;
inline constexpr int kPasswordMessage = 76;
inline constexpr int kAdministratorRequired = 77;
inline constexpr int kAdministratorAdvised = 78;
inline constexpr int kYes = 79;
inline constexpr int kNo = 80;
inline constexpr int kWrongBitness = 81;
inline constexpr int kLanguageMessage = 82;
inline constexpr int kLaunchProgram1 = 83;
inline constexpr int kLaunchProgram2 = 84;
inline constexpr int kViewReadme = 85;
inline constexpr int kInstallLogName = 86;
inline constexpr int kLaunchProgram3 = 87;
inline constexpr int kInstall = 90;
inline constexpr int kAnotherInstallation = 91;
inline constexpr int kSpaceRequired = 92;
inline constexpr int kSpaceAvailable = 93;
inline constexpr int kLanguageCaption = 94;
inline constexpr int kFinish = 95;
inline constexpr int kDriveRefused = 96;
inline constexpr int kCreatingRestorePoint = 97;  // status
inline constexpr int kInstallationCancelled = 98;
inline constexpr int kCloseApplicationQuestion = 99;
inline constexpr int kRetry = 100;
inline constexpr int kUninstallationCancelled = 101;
inline constexpr int kWrongPassword = 102;
inline constexpr int kGreetingHeading = 103;
inline constexpr int kMustUninstall = 104;  // its "%s" takes the earlier version
inline constexpr int kGreetingLink = 105;
inline constexpr int kBelowDowngradeLimit = 106;

}  // namespace tv::langtext
