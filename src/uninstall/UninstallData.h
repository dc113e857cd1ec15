// The records that an installation leaves for its uninstaller, collected in
// memory while the installation works and written once to Uninstall.DAT;
// the uninstaller reads them back, and writes again what is left.
//
// Every collection is a plain ordered list; the texts are 8-bit unless
// marked UTF-16. Paths are in the library's 8-bit path form.
#pragma once

#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/HashMap.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/Settings.h"
#include "uninstall/UninstallMessageTable.h"

namespace tv {

// What one line of the uninstall list removes.
enum class UninstallItemKind : int {
  kFile = 0,           // the line is the path
  kFolder = 1,         // "~" and the path; each folder once
  kRegistryValue = 2,  // "!" and root\key\value name
};

inline constexpr char kFolderItemPrefix = '~';
inline constexpr char kRegistryItemPrefix = '!';

// Paths this short (a drive root such as C:\) are never recorded: removing
// one would mean removing a whole drive.
inline constexpr int32_t kShortestRecordedPath = 4;

// The message numbers that Uninstall.DAT carries for the uninstaller, in the
// order they are written; the wizard text follows as message 999.
inline constexpr int kUninstallMessageNumbers[] = {10, 15, 20, 30, 34, 35, 49, 53, 55, 56, 57,  58, 59,
                                                   65, 67, 68, 69, 70, 71, 74, 79, 80, 99, 100, 101};
inline constexpr int kWizardTextMessage = 999;
inline constexpr int kHighestMessageNumber = 1000;

// The conditional deletions with this flag are carried out by the uninstaller.
inline constexpr int8_t kDeleteAtUninstallation = 8;

// The phase masks of an AutoClose entry read back from the file: an entry
// that asks the user is asked before the uninstallation, the others are
// closed during it.
inline constexpr uint8_t kAutoCloseActionAsk = 2;
inline constexpr uint8_t kAutoClosePhaseAsk = 4;
inline constexpr uint8_t kAutoClosePhaseOther = 2;
// The phase bit of a script's AutoClose entry that keeps it for the
// uninstaller.
inline constexpr uint8_t kAutoCloseKeepForUninstallation = 2;

// The key under which control panel applets are registered; their records in
// the [Registry] section are this text, "\\" and the applet's value name.
inline constexpr const char kAppletRegistryKeyText[] =
    "\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls";

struct UninstallData {
  // The uninstall list in the order of recording, one item per element,
  // without the line break.
  Array items;
  // The lower-cased UTF-16 form of every folder already in the list.
  HashMap<char, String> recordedFolders;

  Vector<AutoCloseEntry> autoClose;
  // Extension, file type (Class) and verb are what the file keeps.
  Vector<FileAssociation> associations;
  Array firewall;    // the script's firewall lines of the exceptions added
  Array drivers;     // final paths of installed driver information files
  Array msi;         // "\"path\",level"
  Array registry;    // "\\root\\key\\value name"
  String registry2;  // the script's second registry text, unchanged
  Vector<FileDeletion> conditionalDeletions;

  // Message n of the uninstaller (UTF-16) at number n; the table grows to
  // hold the highest number set. Missing ones are empty.
  UninstallMessageTable messages;
  String wizardText;  // UTF-16
};

// Appends one item to the uninstall list: true when a line was added, false
// when the path is a drive root or shorter, or the folder is in the list
// already (compared without regard to case).
bool RecordUninstallItem(UninstallData& data, const String& path, UninstallItemKind kind);

// Message n (UTF-16), empty when the data has none.
const String& UninstallMessage(const UninstallData& data, int number);
// Sets message n (1 to 1000; 999 is the wizard text); false outside.
bool SetUninstallMessage(UninstallData& data, int number, String textW);
// Takes every message that the file carries from text(n) (UTF-16), and the
// wizard text.
void SetUninstallMessages(UninstallData& data, String (*text)(int number), const String& wizardTextW);

// Takes the records that the installation script itself gives the
// uninstaller: its AutoClose entries kept for the uninstallation, its second
// registry text (unchanged) and its conditional deletions (the writer keeps
// those done at uninstallation). Replaces what data held of them.
void TakeScriptRecords(UninstallData& data, const Settings& settings);

// What the uninstaller starts its rewrite from, given what it read: the
// messages, the wizard text, the AutoClose entries, the registry-2 text and
// the conditional deletions are kept (it removes the deletions it carries
// out); the uninstall list and the MSI records start empty and take what
// could not be undone; associations, firewall, driver and registry records
// are never written back.
UninstallData UninstallDataForRewrite(const UninstallData& read);

// Records in the form their sections keep.
void AddAssociationRecord(UninstallData& data, const String& extension, const String& fileType, const String& verb);
void AddFirewallRecord(UninstallData& data, const String& scriptLine);
void AddDriverRecord(UninstallData& data, const String& finalPath);
void AddMsiRecord(UninstallData& data, const String& packagePath, int32_t uiLevel);
// "\\" root "\\" key "\\" value name; root as "HKLM".
void AddRegistryRecord(UninstallData& data, const String& root, const String& keyPath, const String& valueName);
void AddAppletRecord(UninstallData& data, const String& valueName);

// Reads a [MSI] record back; false when the line is not of that shape.
bool ParseMsiRecord(const String& line, String& packagePath, int32_t& uiLevel);

}  // namespace tv
