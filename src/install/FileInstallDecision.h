// Whether one file record is written: a pure function of the record's facts
// and the facts of the file already at its target, so every rule is checked
// on the build host. The Windows side gathers the facts and does the work.
#pragma once

#include <cstdint>

#include "lib/date/FileStamp.h"
#include "lib/text/String.h"

namespace tv {

struct RecordFacts {
  int32_t kind = 0;
  int32_t flags = 0;
  FileStamp date;  // month 0 or a negative hour: the record has no date
  String version;  // kinds 6 to 9: dotted text, empty when unknown
};

struct ExistingFileFacts {
  bool exists = false;
  bool dateKnown = false;  // the file's last-write date could be read
  FileStamp date;
  String version;  // the version resource's FileVersion, empty when none
};

// Which facts of the existing file the decision looks at, so that the
// system is asked for nothing else.
struct FactsNeeded {
  bool existence = false;
  bool date = false;
  bool version = false;  // only once the file is known to exist
};
FactsNeeded FactsNeededFor(const RecordFacts& record);

enum class FileAction { kWrite, kSkip };

struct FileDecision {
  FileAction action = FileAction::kWrite;
  // The installation log's line for the decision (with its CR LF), or empty.
  String logLine;
  // Skipped, yet the existing file is the product's: the uninstaller removes it.
  bool recordRemoval = false;
  // The kind's existence test found the target (kinds 1, 4, 6 to 9): a
  // locked target may then be replaced at the next restart.
  bool existed = false;
  // The rule that decided, in words, for the run log.
  const char* rule = kRuleNoReplacementRule;

  static constexpr const char* kRuleNoReplacementRule = "written: the record's kind has no replacement rule";
  static constexpr const char* kRuleTargetMissing = "written: no file at the target";
  static constexpr const char* kRuleNeverWrite = "skipped: the record is never written";
  static constexpr const char* kRuleOnlyIfExists = "skipped: written only over an existing file";
  static constexpr const char* kRuleOnlyIfMissing = "skipped: written only where no file exists";
  static constexpr const char* kRuleNotIfNewer = "skipped: the existing file is newer";
  static constexpr const char* kRuleDateNewer = "written: the date rule found the existing file older";
  static constexpr const char* kRuleDateUpToDate = "skipped: the date rule found the existing file up to date";
  static constexpr const char* kRuleVersionNewer = "written: the version and date rule found the existing file older";
  static constexpr const char* kRuleVersionNotNewer =
      "skipped: the version and date rule found the existing file not older";
};

FileDecision DecideFileInstall(const RecordFacts& record, const ExistingFileFacts& existing, const String& target);

// A record's date counts only with both its day and its time: a month of 0
// or a negative hour means that the record has no date at all, so it is
// neither compared nor given to the written file.
inline bool RecordHasDate(const FileStamp& date) { return date.HasDate() && date.HasTime(); }

// Kinds whose existing target is replaced only under the date rule (1, 4) or
// the version and date rule (6 to 9).
bool HasDateRule(int32_t kind);
bool HasVersionRule(int32_t kind);

// What may happen once three attempts to write a target have failed.
enum class RebootReplacement {
  kDriveMissing,  // the target's drive is not there: nothing to replace
  kRefused,       // not allowed: the failure is reported
  kAllowed,       // write a temporary file and move it over at the restart
};
struct RebootReplacementFacts {
  bool existed = false;                 // FileDecision::existed
  bool replaceAtRestartOption = false;  // script option bit 11
  uint32_t lastError = 0;               // the system error of the last attempt
  bool drivePresent = true;
};
RebootReplacement DecideRebootReplacement(const RebootReplacementFacts& facts);

// The lists a record joins before any test: the shared-files list (with the
// mark to append, 0 for none), and the COM or type library list.
struct RecordListEntries {
  bool shared = false;
  char sharedMark = 0;
  bool comServer = false;
  bool typeLibrary = false;
};
// The marks a shared-files entry may carry as its last character.
inline constexpr char kSharedMarkSpace = ' ';
inline constexpr char kSharedMarkComServer = '^';
inline constexpr char kSharedMarkTypeLibrary = '\xA9';

RecordListEntries ListEntriesFor(int32_t kind, int32_t flags);

// Kinds 0 with a desktop or start-menu flag, and every kind 5 record.
bool RecordMakesShortcut(int32_t kind, int32_t flags);

// The kind's folder must be made when missing: a destination text, or the
// default folder of an installation-folder kind.
bool RecordFolderMayBeCreated(int32_t kind, int32_t flags, bool hasDestination);

// The lower-case form of a path for the installed set: A-Z only, so that
// the set compares as the restart list's stripped paths do.
String LowerCasePathKey(const String& path);

// A path that names its file in one way only, so that its lower-case key
// tells it apart from every other such path: a drive letter, a colon and a
// backslash, then names of printable ASCII characters without '~' (a short
// name may alias a long one), ':' (a stream), '/' (a second separator),
// wildcard or quote characters, each name neither "." nor "..", nor ending
// in a dot or a space (the system strips those).
bool PlainTargetPath(const String& path);

}  // namespace tv
