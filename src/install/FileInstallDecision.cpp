/*
 * Decides from facts passed in whether a file record is written over what stands at its target,
 * and derives what follows for lists, shortcuts, folders and a replacement at restart. A caller
 * passes the record to FactsNeededFor, gathers the facts it names, then calls DecideFileInstall,
 * which tests the condition flag first and the kind's date or version rule second. The two must
 * change together: a rule that reads a fact nobody asked for sees only its default value. Nothing
 * is remembered between calls.
 */
#include "install/FileInstallDecision.h"

#include "payload/VersionText.h"
#include "lib/file/SystemErrors.h"
#include "lib/text/Chars.h"
#include "payload/FileRecord.h"
#include "payload/FileRecordTarget.h"

namespace tv {
namespace {

bool KeptAtUninstall(int32_t flags) { return (flags & FileFlag::kKeepAtUninstall) != 0; }

// Skipped by its existence condition, yet the file there is the product's.
bool ConditionRecordsRemoval(const RecordFacts& record) {
  return !KeptAtUninstall(record.flags) && IsInstallationFolderKind(record.kind);
}

// A null why leaves the log line empty, for a caller that formats its own line or logs nothing.
FileDecision Skip(const String& target, const char* why, bool recordRemoval, const char* rule) {
  FileDecision decision;
  decision.action = FileAction::kSkip;
  decision.rule = rule;
  decision.recordRemoval = recordRemoval;
  if (why) decision.logLine.AppendAll(target.c_str(), why);
  return decision;
}

FileDecision DecideDateRule(const RecordFacts& record, const ExistingFileFacts& existing, const String& target) {
  // An unknown date on either side means replace. Equal stamps compare as 0 and so count as up to
  // date; only a strictly older file is replaced.
  const bool replace = !RecordHasDate(record.date) || !existing.dateKnown ||
                       CompareFileStamps(existing.date, record.date) < 0;
  if (!replace) return Skip(target, " is up to date.\r\n", false, FileDecision::kRuleDateUpToDate);
  FileDecision decision;
  decision.existed = true;
  decision.rule = FileDecision::kRuleDateNewer;
  decision.logLine.AppendAll(target.c_str(), " is out of date and will be replaced.\r\n");
  return decision;
}

FileDecision DecideVersionRule(const RecordFacts& record, const ExistingFileFacts& existing, const String& target) {
  // Of the kinds under this rule, only kVersioned has a skipped file recorded for removal.
  const bool removal = record.kind == FileKind::kVersioned && !KeptAtUninstall(record.flags);
  String reason;
  if (!record.version.IsEmpty() && !existing.version.IsEmpty()) {
    if (CompareVersionTexts(record.version, existing.version) <= 0) {
      FileDecision decision = Skip(target, nullptr, removal, FileDecision::kRuleVersionNotNewer);
      decision.logLine.Format("%s was not installed because its version (%s) is not newer than %s\r\n", target.c_str(),
                              record.version.c_str(), existing.version.c_str());
      return decision;
    }
    reason.Format("its version (%s) is newer than %s", record.version.c_str(), existing.version.c_str());
  }
  // A record without a date counts as later than any file (a missing date
  // sorts last), so it replaces; a date text made of its empty fields would
  // only garble the reason, which then names the version alone.
  if (existing.dateKnown && RecordHasDate(record.date)) {
    const String recordDate = FileStampText(record.date);
    const String existingDate = FileStampText(existing.date);
    if (CompareFileStamps(record.date, existing.date) <= 0) {
      FileDecision decision = Skip(target, nullptr, removal, FileDecision::kRuleVersionNotNewer);
      decision.logLine.Format("%s was not installed because its date (%s) is not newer than %s.\r\n", target.c_str(),
                              recordDate.c_str(), existingDate.c_str());
      return decision;
    }
    if (!reason.IsEmpty()) reason.Append(" and ");
    reason.AppendFormat("its date (%s) is newer than %s", recordDate.c_str(), existingDate.c_str());
  }
  FileDecision decision;
  decision.existed = true;
  decision.rule = FileDecision::kRuleVersionNewer;
  // Empty here means that neither versions nor dates could be compared, so the file is replaced
  // without a stated reason.
  if (reason.IsEmpty()) {
    decision.logLine.AppendAll(target.c_str(), " is out of date and will be replaced.\r\n");
  } else {
    decision.logLine.AppendAll(target.c_str(), " needs replacement because ", reason.c_str(), "\r\n");
  }
  return decision;
}

}  // namespace

bool HasDateRule(int32_t kind) { return kind == FileKind::kShared || kind == FileKind::kFont; }

// Relies on the kind numbers 6 to 9 being consecutive: a new kind numbered inside the range would
// fall under the version rule.
bool HasVersionRule(int32_t kind) { return kind >= FileKind::kSystemShared && kind <= FileKind::kVersioned; }

FactsNeeded FactsNeededFor(const RecordFacts& record) {
  FactsNeeded needed;
  switch (record.flags & FileFlag::kConditionMask) {
    case FileFlag::kNeverWrite:
      // DecideFileInstall skips such a record before looking at the target, so no fact is asked
      // for.
      return needed;
    case FileFlag::kOnlyIfExists:
    case FileFlag::kOnlyIfMissing:
      needed.existence = true;
      break;
    case FileFlag::kNotIfNewer:
      // A record without a date can never be found older than the file, so this condition then
      // needs no facts.
      needed.existence = needed.date = RecordHasDate(record.date);
      break;
    default:
      break;
  }
  // Added to what the condition asked for, never taken away: a dateless record of these kinds
  // still needs existence, which decides between a missing target and a replacement.
  if (HasDateRule(record.kind) || HasVersionRule(record.kind)) needed.existence = needed.date = true;
  // DecideVersionRule compares versions only when both are present, so with none in the record the
  // file's own need not be read.
  if (HasVersionRule(record.kind) && !record.version.IsEmpty()) needed.version = true;
  return needed;
}

FileDecision DecideFileInstall(const RecordFacts& record, const ExistingFileFacts& existing, const String& target) {
  switch (record.flags & FileFlag::kConditionMask) {
    case FileFlag::kNeverWrite:
      return Skip(target, nullptr, false, FileDecision::kRuleNeverWrite);
    case FileFlag::kOnlyIfExists:
      if (!existing.exists)
        return Skip(target, " was not installed because it does not already exist.\r\n", false,
                    FileDecision::kRuleOnlyIfExists);
      break;
    case FileFlag::kOnlyIfMissing:
      if (existing.exists)
        return Skip(target, " was not installed because it already exists.\r\n", ConditionRecordsRemoval(record),
                    FileDecision::kRuleOnlyIfMissing);
      break;
    case FileFlag::kNotIfNewer:
      // Only a strictly newer file stops the record here. With equal or missing dates it goes on
      // to the kind's rule, which may still skip it.
      if (existing.exists && existing.dateKnown && existing.date.HasDate() && RecordHasDate(record.date) &&
          CompareFileStamps(existing.date, record.date) > 0)
        return Skip(target, " was not installed because the existing file is newer.\r\n",
                    ConditionRecordsRemoval(record), FileDecision::kRuleNotIfNewer);
      break;
    default:
      break;
  }
  // The default decision writes and leaves existed false, even when a file is there; a locked
  // target is then replaced at restart only if the script option allows it.
  if (!(HasDateRule(record.kind) || HasVersionRule(record.kind))) return FileDecision{};
  if (!existing.exists) {
    FileDecision decision;
    decision.rule = FileDecision::kRuleTargetMissing;
    return decision;
  }
  return HasDateRule(record.kind) ? DecideDateRule(record, existing, target)
                                  : DecideVersionRule(record, existing, target);
}

RebootReplacement DecideRebootReplacement(const RebootReplacementFacts& facts) {
  // Tested before permission, so a missing drive is reported as such even where a replacement
  // would be allowed.
  if (!facts.drivePresent) return RebootReplacement::kDriveMissing;
  // An invalid name is refused whatever the other facts say, since a restart does not make it
  // valid.
  const bool allowed = (facts.existed || facts.replaceAtRestartOption) && facts.lastError != syserr::kInvalidName;
  return allowed ? RebootReplacement::kAllowed : RebootReplacement::kRefused;
}

// The keep flag changes only the mark, not which lists are joined: a kept COM server still enters
// the COM list, but its shared entry ends in a space instead of '^'. kSystemShared carries the
// space with or without the flag.
RecordListEntries ListEntriesFor(int32_t kind, int32_t flags) {
  RecordListEntries entries;
  const bool keep = KeptAtUninstall(flags);
  switch (kind) {
    case FileKind::kShared:
      entries.shared = true;
      entries.sharedMark = keep ? kSharedMarkSpace : 0;
      break;
    case FileKind::kSystemShared:
      entries.shared = true;
      entries.sharedMark = kSharedMarkSpace;
      break;
    case FileKind::kComServer:
      entries.comServer = entries.shared = true;
      entries.sharedMark = keep ? kSharedMarkSpace : kSharedMarkComServer;
      break;
    case FileKind::kTypeLibrary:
      entries.typeLibrary = entries.shared = true;
      entries.sharedMark = keep ? kSharedMarkSpace : kSharedMarkTypeLibrary;
      break;
    default:
      break;
  }
  return entries;
}

bool RecordMakesShortcut(int32_t kind, int32_t flags) {
  return (kind == FileKind::kInstallFolder && (flags & FileFlag::kShortcutMask) != 0) || kind == FileKind::kShortcut;
}

bool RecordFolderMayBeCreated(int32_t kind, int32_t flags, bool hasDestination) {
  return hasDestination || (IsInstallationFolderKind(kind) && !(flags & FileFlag::kUninstallDataFolder));
}

String LowerCasePathKey(const String& path) {
  String key = path;
  for (int32_t i = 0; i < key.Length(); ++i) {
    const char c = key.At(i);
    if (c >= 'A' && c <= 'Z') key.SetAt(i, static_cast<char>(c - 'A' + 'a'));
  }
  return key;
}

bool PlainTargetPath(const String& path) {
  const int32_t length = path.Length();
  // The shortest path that can pass has a one-character name, as in "C:\a".
  if (length < 4) return false;
  const char drive = path.At(0);
  if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) || path.At(1) != ':' || path.At(2) != '\\')
    return false;
  int32_t nameStart = 3;
  // Runs one step past the end and treats it as a backslash, so the last name gets the same checks
  // as the others. For "C:\a\" the step at i = 5 finds nameStart = 5, an empty name, and the path
  // is refused.
  for (int32_t i = 3; i <= length; ++i) {
    const char c = i < length ? path.At(i) : '\\';
    if (c == '\\') {
      const int32_t nameLength = i - nameStart;
      if (nameLength == 0) return false;
      const char last = path.At(i - 1);
      if (last == '.' || last == ' ') return false;  // "." and ".." end in a dot too
      nameStart = i + 1;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    // A short name's tilde may name the file another way.
    if (u < 0x20 || u >= 0x7F || c == '~' || IsReservedInFileName(u)) return false;
  }
  return true;
}

}  // namespace tv
