// The write-or-skip decision of one record over what already lies at its
// target, as a table of record facts, existing-file facts and the outcome.
#include <gtest/gtest.h>

#include "install/FileInstallDecision.h"
#include "payload/FileRecord.h"

namespace tv {
namespace {

// The named stamps are compared in both directions, as record date in one row and as existing date
// in the next. kOld lies years before kNew, so a row pairing the two has one clear winner, and its
// digits reappear in expected log texts, such as "2020/01/01 10:00:00". Changing a value here
// means changing those texts too.
constexpr FileStamp kOld{2020, 1, 1, 10, 0, 0};
constexpr FileStamp kNew{2024, 6, 1, 12, 0, 0};
// Equal means that neither side counts as newer, and each rule reads that its own way: kind 1
// calls the target up to date, kNotIfNewer still writes, and kind 6 refuses even though its
// version went from 2.0 to 3.0. The log still prints the real second, 12:00:01.
constexpr FileStamp kNewPlusOne{2024, 6, 1, 12, 0, 1};  // within 2 seconds: equal
// All fields are zero, which stands for no date. It serves as the date of a record that carries
// none, and fills existingDate where the target is missing or its date cannot be read.
constexpr FileStamp kNone{};
// The day is older than kNew on purpose. If the day alone counted, "not if newer, record without
// time" would skip because the existing file is newer; the expected write shows that the whole
// stamp is disregarded once the hour is -1.
constexpr FileStamp kNoTime{2020, 1, 1, -1, 0, 0};  // a day without a time is no date

// Rows use designated initialisers, which must follow the order of these fields. The text fields
// have no default, so each row has to name them: one left out would be a null pointer, and the
// test dereferences log.
struct DecisionCase {
  const char* name;
  int32_t kind;
  // Holds the write condition together with other flags, so kOnlyIfMissing can be joined with
  // kKeepAtUninstall. The condition 20 row passes the raw value 0x14 and expects the same outcome
  // as no condition: a write with no log line.
  int32_t flags = 0;
  FileStamp recordDate;
  const char* recordVersion;
  bool exists = false;
  // Kept apart from exists because a file can be there while its date is unreadable. A date rule
  // then has nothing to compare: kind 4 with such a target is replaced, and kind 7 going from 1.0
  // to 1.1 gives only the version as its reason in the log.
  bool dateKnown = false;
  FileStamp existingDate;
  const char* existingVersion;
  FileAction action;
  // An empty text means that no log line is made at all, not a line holding the target alone.
  const char* log;  // after the target "T"
  // Expected recordRemoval. In the table it is true only where an existing file is left in place
  // for kind 0 or kind 9 without kKeepAtUninstall; kinds 1, 6 and 7 skip without it, and so does a
  // skip over a missing target.
  bool removal = false;
  // Not the same as exists. It is true in the rows where a version or date rule chose to replace a
  // present file, while "kind 0 overwrites silently" has exists set and expects existed to stay
  // false.
  bool existed = false;
};

// One case in two or three lines; one field a line would spread the table over ten times that.
// clang-format off
const DecisionCase kCases[] = {
    {.name = "no condition, missing", .kind = FileKind::kInstallFolder, .recordDate = kNew,
     .recordVersion = "", .existingDate = kNone, .existingVersion = "", .action = FileAction::kWrite, .log = ""},
    {.name = "kind 0 overwrites silently", .kind = FileKind::kInstallFolder, .recordDate = kOld,
     .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew, .existingVersion = "",
     .action = FileAction::kWrite, .log = ""},
    {.name = "never write", .kind = FileKind::kInstallFolder, .flags = FileFlag::kNeverWrite, .recordDate = kNew,
     .recordVersion = "", .existingDate = kNone, .existingVersion = "", .action = FileAction::kSkip, .log = ""},
    {.name = "only if exists, missing", .kind = FileKind::kInstallFolder, .flags = FileFlag::kOnlyIfExists,
     .recordDate = kNew, .recordVersion = "", .existingDate = kNone, .existingVersion = "",
     .action = FileAction::kSkip, .log = " was not installed because it does not already exist.\r\n"},
    {.name = "only if exists, present", .kind = FileKind::kInstallFolder, .flags = FileFlag::kOnlyIfExists,
     .recordDate = kNew, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew,
     .existingVersion = "", .action = FileAction::kWrite, .log = ""},
    {.name = "only if missing, present, kind 0", .kind = FileKind::kInstallFolder, .flags = FileFlag::kOnlyIfMissing,
     .recordDate = kNew, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kOld,
     .existingVersion = "", .action = FileAction::kSkip, .log = " was not installed because it already exists.\r\n",
     .removal = true},
    {.name = "only if missing, present, kept", .kind = FileKind::kInstallFolder,
     .flags = FileFlag::kOnlyIfMissing | FileFlag::kKeepAtUninstall, .recordDate = kNew, .recordVersion = "",
     .exists = true, .dateKnown = true, .existingDate = kOld, .existingVersion = "", .action = FileAction::kSkip,
     .log = " was not installed because it already exists.\r\n"},
    {.name = "only if missing, settings file of kind 1", .kind = FileKind::kShared, .flags = FileFlag::kOnlyIfMissing,
     .recordDate = kNew, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kOld,
     .existingVersion = "", .action = FileAction::kSkip, .log = " was not installed because it already exists.\r\n"},
    {.name = "not if newer, existing newer", .kind = FileKind::kVersioned, .flags = FileFlag::kNotIfNewer,
     .recordDate = kOld, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew,
     .existingVersion = "", .action = FileAction::kSkip,
     .log = " was not installed because the existing file is newer.\r\n", .removal = true},
    {.name = "not if newer, record without date", .kind = FileKind::kInstallFolder, .flags = FileFlag::kNotIfNewer,
     .recordDate = kNone, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew,
     .existingVersion = "", .action = FileAction::kWrite, .log = ""},
    {.name = "not if newer, record without time", .kind = FileKind::kInstallFolder, .flags = FileFlag::kNotIfNewer,
     .recordDate = kNoTime, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew,
     .existingVersion = "", .action = FileAction::kWrite, .log = ""},
    {.name = "not if newer, within 2 s", .kind = FileKind::kInstallFolder, .flags = FileFlag::kNotIfNewer,
     .recordDate = kNew, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNewPlusOne,
     .existingVersion = "", .action = FileAction::kWrite, .log = ""},
    {.name = "condition 20 acts as none", .kind = FileKind::kInstallFolder, .flags = 0x14, .recordDate = kNew,
     .recordVersion = "", .existingDate = kNone, .existingVersion = "", .action = FileAction::kWrite, .log = ""},
    {.name = "kind 1 up to date", .kind = FileKind::kShared, .recordDate = kOld, .recordVersion = "",
     .exists = true, .dateKnown = true, .existingDate = kNew, .existingVersion = "", .action = FileAction::kSkip,
     .log = " is up to date.\r\n"},
    {.name = "kind 1 same date is up to date", .kind = FileKind::kShared, .recordDate = kNew,
     .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNewPlusOne, .existingVersion = "",
     .action = FileAction::kSkip, .log = " is up to date.\r\n"},
    {.name = "kind 1 older existing", .kind = FileKind::kShared, .recordDate = kNew, .recordVersion = "",
     .exists = true, .dateKnown = true, .existingDate = kOld, .existingVersion = "", .action = FileAction::kWrite,
     .log = " is out of date and will be replaced.\r\n", .existed = true},
    {.name = "kind 1 without record date", .kind = FileKind::kShared, .recordDate = kNone,
     .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew, .existingVersion = "",
     .action = FileAction::kWrite, .log = " is out of date and will be replaced.\r\n", .existed = true},
    {.name = "kind 4 record without time", .kind = FileKind::kFont, .recordDate = kNoTime,
     .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew, .existingVersion = "",
     .action = FileAction::kWrite, .log = " is out of date and will be replaced.\r\n", .existed = true},
    {.name = "kind 4 unreadable existing date", .kind = FileKind::kFont, .recordDate = kOld,
     .recordVersion = "", .exists = true, .existingDate = kNone, .existingVersion = "", .action = FileAction::kWrite,
     .log = " is out of date and will be replaced.\r\n", .existed = true},
    {.name = "kind 1 missing target", .kind = FileKind::kShared, .recordDate = kNew, .recordVersion = "",
     .existingDate = kNone, .existingVersion = "", .action = FileAction::kWrite, .log = ""},
    {.name = "kind 9 same version", .kind = FileKind::kVersioned, .recordDate = kNew,
     .recordVersion = "2.0", .exists = true, .dateKnown = true, .existingDate = kOld, .existingVersion = "2.0",
     .action = FileAction::kSkip, .log = " was not installed because its version (2.0) is not newer than 2.0\r\n",
     .removal = true},
    {.name = "kind 9 same version, kept", .kind = FileKind::kVersioned, .flags = FileFlag::kKeepAtUninstall,
     .recordDate = kNew, .recordVersion = "2.0", .exists = true, .dateKnown = true, .existingDate = kOld,
     .existingVersion = "2.0", .action = FileAction::kSkip,
     .log = " was not installed because its version (2.0) is not newer than 2.0\r\n"},
    {.name = "kind 6 older version: no removal entry", .kind = FileKind::kSystemShared, .recordDate = kNew,
     .recordVersion = "1.0", .exists = true, .dateKnown = true, .existingDate = kOld, .existingVersion = "2.0",
     .action = FileAction::kSkip, .log = " was not installed because its version (1.0) is not newer than 2.0\r\n"},
    {.name = "kind 6 newer version, equal date", .kind = FileKind::kSystemShared, .recordDate = kNew,
     .recordVersion = "3.0", .exists = true, .dateKnown = true, .existingDate = kNewPlusOne, .existingVersion = "2.0",
     .action = FileAction::kSkip,
     .log = " was not installed because its date (2024/06/01 12:00:00) is not newer than 2024/06/01 12:00:01.\r\n"},
    {.name = "kind 6 newer version and date", .kind = FileKind::kSystemShared, .recordDate = kNew,
     .recordVersion = "3.0", .exists = true, .dateKnown = true, .existingDate = kOld, .existingVersion = "2.0",
     .action = FileAction::kWrite,
     .log = " needs replacement because its version (3.0) is newer than 2.0 and its date (2024/06/01 12:00:00) is newer than " "2020/01/01 10:00:00\r\n",
     .existed = true},
    {.name = "kind 6 no versions, older existing: date reason alone", .kind = FileKind::kSystemShared, .flags = 0,
     .recordDate = kNew, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kOld,
     .existingVersion = "", .action = FileAction::kWrite,
     .log = " needs replacement because its date (2024/06/01 12:00:00) is newer than 2020/01/01 10:00:00\r\n",
     .existed = true},
    {.name = "kind 7 newer version, unreadable date", .kind = FileKind::kComServer, .recordDate = kNew,
     .recordVersion = "1.1", .exists = true, .existingDate = kNone, .existingVersion = "1.0",
     .action = FileAction::kWrite, .log = " needs replacement because its version (1.1) is newer than 1.0\r\n",
     .existed = true},
    {.name = "kind 9 record without date, newer version", .kind = FileKind::kVersioned, .flags = 0,
     .recordDate = kNone, .recordVersion = "2.1", .exists = true, .dateKnown = true, .existingDate = kNew,
     .existingVersion = "2.0", .action = FileAction::kWrite,
     .log = " needs replacement because its version (2.1) is newer than 2.0\r\n", .existed = true},
    {.name = "kind 6 record without date, no versions", .kind = FileKind::kSystemShared, .flags = 0,
     .recordDate = kNone, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew,
     .existingVersion = "", .action = FileAction::kWrite, .log = " is out of date and will be replaced.\r\n",
     .existed = true},
    {.name = "kind 9 record without time, no versions", .kind = FileKind::kVersioned, .flags = 0,
     .recordDate = kNoTime, .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew,
     .existingVersion = "", .action = FileAction::kWrite, .log = " is out of date and will be replaced.\r\n",
     .existed = true},
    {.name = "kind 8 nothing known", .kind = FileKind::kTypeLibrary, .recordDate = kNew,
     .recordVersion = "", .exists = true, .existingDate = kNone, .existingVersion = "", .action = FileAction::kWrite,
     .log = " is out of date and will be replaced.\r\n", .existed = true},
    {.name = "kind 9 older date, no versions", .kind = FileKind::kVersioned, .recordDate = kOld,
     .recordVersion = "", .exists = true, .dateKnown = true, .existingDate = kNew, .existingVersion = "",
     .action = FileAction::kSkip,
     .log = " was not installed because its date (2020/01/01 10:00:00) is not newer than 2024/06/01 12:00:00.\r\n",
     .removal = true},
    {.name = "kind 7 up to date stays a COM server", .kind = FileKind::kComServer, .recordDate = kOld,
     .recordVersion = "1.0", .exists = true, .dateKnown = true, .existingDate = kOld, .existingVersion = "1.0",
     .action = FileAction::kSkip, .log = " was not installed because its version (1.0) is not newer than 1.0\r\n"},
};
// clang-format on

class DecisionTest : public ::testing::TestWithParam<DecisionCase> {};

// Read together, the rows give the order of the rules. The write condition comes first, then the
// version, then the date. A version that is not newer ends the matter, as 1.0 against 2.0 does; a
// newer one can still lose on the date, as with kind 6 going from 2.0 to 3.0 at an equal date.
// Only when neither comparison is possible does the plain "out of date" text appear.
TEST_P(DecisionTest, DecidesAndWordsTheLogLine) {
  const DecisionCase& c = GetParam();
  // The braces fill the fields by position, so this order must match the declaration of
  // RecordFacts. c.kind and c.flags are both int32_t, so swapping them would still compile.
  RecordFacts record{c.kind, c.flags, c.recordDate, c.recordVersion};
  // Filled by position as well, with two bools side by side: exists comes before dateKnown.
  ExistingFileFacts existing{c.exists, c.dateKnown, c.existingDate, c.existingVersion};
  // The target is the single letter T, so that a row needs to spell out only what follows the
  // path.
  FileDecision decision = DecideFileInstall(record, existing, "T");
  EXPECT_EQ(decision.action, c.action);
  // The target is put back in front of the row's text: " is up to date.\r\n" is compared as "T is
  // up to date.\r\n". The temporary string lives until the comparison is done, so taking its
  // c_str() here is sound.
  EXPECT_STREQ(decision.logLine.c_str(), *c.log ? (std::string("T") + c.log).c_str() : "");
  EXPECT_EQ(decision.recordRemoval, c.removal);
  EXPECT_EQ(decision.existed, c.existed);
}

// Makes one test of each row, so a failing row is reported under its own name and can be run alone
// with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, DecisionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DecisionCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique. "kind 9 same version, kept" becomes
                           // "kind_9_same_version__kept", so two rows must not differ in
                           // punctuation alone.
                           std::string name;
                           // The cast to unsigned char matters because isalnum is undefined for
                           // negative values, which a plain char can hold.
                           for (const char* p = info.param.name; *p; ++p)
                             name += (isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return name;
                         });

// The run log names the rule that decided; each outcome of the table has its
// own words.
TEST(DecisionRuleTest, NamesTheRuleThatDecided) {
  // Has no record date or version, since the loop gives every record kNew and "2.0"; existingDate
  // and existingVersion are to be read against those two.
  struct RuleCase {
    int32_t kind;
    int32_t flags;
    bool exists;
    FileStamp existingDate;
    const char* existingVersion;
    const char* rule;
  };
  // For example, the last two rows have the same older date and differ only in version: 2.0 beats
  // 1.0, but not 3.0, so the version decides although the record's date is newer. In the
  // kNotIfNewer row the existing file is one second ahead, which counts as equal; the condition
  // lets the record through, and kind 0 then has no replacement rule to apply.
  const RuleCase cases[] = {
      {FileKind::kInstallFolder, 0, true, kNew, "", FileDecision::kRuleNoReplacementRule},
      {FileKind::kShared, 0, false, kNone, "", FileDecision::kRuleTargetMissing},
      {FileKind::kInstallFolder, FileFlag::kNeverWrite, false, kNone, "", FileDecision::kRuleNeverWrite},
      {FileKind::kInstallFolder, FileFlag::kOnlyIfExists, false, kNone, "", FileDecision::kRuleOnlyIfExists},
      {FileKind::kInstallFolder, FileFlag::kOnlyIfMissing, true, kOld, "", FileDecision::kRuleOnlyIfMissing},
      {FileKind::kInstallFolder, FileFlag::kNotIfNewer, true, kNewPlusOne, "", FileDecision::kRuleNoReplacementRule},
      {FileKind::kShared, 0, true, kOld, "", FileDecision::kRuleDateNewer},
      {FileKind::kShared, 0, true, kNew, "", FileDecision::kRuleDateUpToDate},
      {FileKind::kVersioned, 0, true, kOld, "1.0", FileDecision::kRuleVersionNewer},
      {FileKind::kVersioned, 0, true, kOld, "3.0", FileDecision::kRuleVersionNotNewer},
  };
  for (const RuleCase& c : cases) {
    RecordFacts record;
    record.kind = c.kind;
    record.flags = c.flags;
    record.date = kNew;
    record.version = "2.0";
    ExistingFileFacts existing;
    existing.exists = c.exists;
    // Every existing file in this table has a readable date; the unreadable ones are covered by
    // the decision table above.
    existing.dateKnown = c.exists;
    existing.date = c.existingDate;
    existing.version = c.existingVersion;
    // The rule is compared as text, not by pointer. Kind and flags do not tell all rows apart, as
    // three kShared rows print the same pair, so the two rule texts in the failure message help to
    // find the row.
    EXPECT_STREQ(DecideFileInstall(record, existing, "T").rule, c.rule) << c.kind << " " << c.flags;
  }
}

// FactsNeededFor sees the record alone, so its answer cannot depend on the target. kNeverWrite
// settles the outcome by itself, and even a kind 6 record with a version then needs nothing.
// kOnlyIfMissing on kind 0 needs existence but no date, while kNotIfNewer needs both.
TEST(DecisionFactsTest, AsksOnlyForWhatTheRulesRead) {
  // The facts asked for; a case names only those it needs.
  struct Case {
    int32_t kind;
    int32_t flags = 0;
    // The record's own version. Left empty, it makes the existing file's version pointless to
    // read, so kVersioned asks for that version only in the row with "1.0".
    const char* version = "";
    // The expected answers. The last is called versionNeeded because version already names the
    // record's input above.
    bool existence = false, date = false, versionNeeded = false;
  } cases[] = {
      {.kind = FileKind::kInstallFolder},
      {.kind = FileKind::kInstallFolder, .flags = FileFlag::kNeverWrite},
      {.kind = FileKind::kSystemShared, .flags = FileFlag::kNeverWrite, .version = "1.0"},
      {.kind = FileKind::kInstallFolder, .flags = FileFlag::kOnlyIfMissing, .existence = true},
      {.kind = FileKind::kInstallFolder, .flags = FileFlag::kNotIfNewer, .existence = true, .date = true},
      {.kind = FileKind::kShared, .existence = true, .date = true},
      {.kind = FileKind::kVersioned, .existence = true, .date = true},
      {.kind = FileKind::kVersioned, .version = "1.0", .existence = true, .date = true, .versionNeeded = true},
  };
  for (const Case& c : cases) {
    // The date is kNew throughout, so the rows vary only kind, flags and version.
    FactsNeeded needed = FactsNeededFor(RecordFacts{c.kind, c.flags, kNew, c.version});
    EXPECT_EQ(needed.existence, c.existence) << c.kind << "/" << c.flags;
    EXPECT_EQ(needed.date, c.date) << c.kind << "/" << c.flags;
    EXPECT_EQ(needed.version, c.versionNeeded) << c.kind << "/" << c.flags;
  }
}

// Three outcomes in order of precedence: a missing drive is reported whatever else holds, an
// invalid name is refused even with both permissions, and otherwise one permission is enough.
TEST(RebootReplacementTest, AllowedOnlyForExistingTargetsOrByOption) {
  struct Case {
    // Either one allows the replacement: existed with error 32, or the option with error 5. With
    // neither, error 32 is refused.
    bool existed = false, option = false;
    uint32_t error;
    // Defaults to present, so only the rows about a missing drive name it. They expect
    // kDriveMissing both with existed and option set and with neither.
    bool drive = true;
    RebootReplacement expected;
  } cases[] = {
      {.existed = true, .error = 32, .expected = RebootReplacement::kAllowed},
      {.option = true, .error = 5, .expected = RebootReplacement::kAllowed},
      {.error = 32, .expected = RebootReplacement::kRefused},
      {.existed = true,
       .option = true,
       .error = 123,
       .expected = RebootReplacement::kRefused},  // an invalid name never
      {.existed = true, .option = true, .error = 3, .drive = false, .expected = RebootReplacement::kDriveMissing},
      {.error = 3, .drive = false, .expected = RebootReplacement::kDriveMissing},
  };
  for (const Case& c : cases) {
    // The braces fill the argument by position, and existed and option are both bool, so their
    // order matters. The failure text runs the four values together: the first row prints "10321",
    // that is 1, 0, 32 and 1.
    EXPECT_EQ(DecideRebootReplacement({c.existed, c.option, c.error, c.drive}), c.expected)
        << c.existed << c.option << c.error << c.drive;
  }
}

// The mark is the character that ends a shared-file entry, as in the entries that
// ReadSharedCountEntry takes apart. kKeepAtUninstall puts a blank in place of the kind's own mark,
// so a COM server goes from '^' to ' '. kSystemShared has the blank even without the flag.
TEST(RecordListsTest, SharedMarksByKindAndKeepFlag) {
  struct Case {
    int32_t kind, flags = 0;
    bool shared = false;
    // Zero means no mark, so the entry is the bare path. Among the shared rows only kShared
    // without the keep flag expects that.
    char mark = 0;
    // Independent of the mark: a kept COM server or type library loses its own mark but is still
    // listed as one, so the mark alone cannot tell what has to be registered.
    bool com = false, typelib = false;
  } cases[] = {
      {.kind = FileKind::kShared, .shared = true},
      {.kind = FileKind::kShared, .flags = FileFlag::kKeepAtUninstall, .shared = true, .mark = ' '},
      {.kind = FileKind::kSystemShared, .shared = true, .mark = ' '},
      {.kind = FileKind::kComServer, .shared = true, .mark = '^', .com = true},
      {.kind = FileKind::kComServer, .flags = FileFlag::kKeepAtUninstall, .shared = true, .mark = ' ', .com = true},
      {.kind = FileKind::kTypeLibrary, .shared = true, .mark = '\xA9', .typelib = true},
      {.kind = FileKind::kTypeLibrary,
       .flags = FileFlag::kKeepAtUninstall,
       .shared = true,
       .mark = ' ',
       .typelib = true},
      {.kind = FileKind::kVersioned},
      {.kind = FileKind::kInstallFolder},
  };
  for (const Case& c : cases) {
    RecordListEntries e = ListEntriesFor(c.kind, c.flags);
    EXPECT_EQ(e.shared, c.shared) << c.kind;
    EXPECT_EQ(e.sharedMark, c.mark) << c.kind;
    EXPECT_EQ(e.comServer, c.com) << c.kind;
    EXPECT_EQ(e.typeLibrary, c.typelib) << c.kind;
  }
  // Kind 0 makes a shortcut only when a flag asks for one, kShortcut does so with no flag, and
  // kExplicit does not even with the Start menu flag.
  EXPECT_TRUE(RecordMakesShortcut(FileKind::kInstallFolder, FileFlag::kDesktopShortcut));
  EXPECT_FALSE(RecordMakesShortcut(FileKind::kInstallFolder, 0));
  EXPECT_TRUE(RecordMakesShortcut(FileKind::kShortcut, 0));
  EXPECT_FALSE(RecordMakesShortcut(FileKind::kExplicit, FileFlag::kStartMenuShortcut));
}

TEST(RecordListsTest, FolderCreationAndPathKeys) {
  // Kind 0 may create its folder although the last argument is false. For kSystemShared that
  // argument decides: true allows it, false refuses.
  EXPECT_TRUE(RecordFolderMayBeCreated(FileKind::kInstallFolder, 0, false));
  EXPECT_TRUE(RecordFolderMayBeCreated(FileKind::kSystemShared, 0, true));
  EXPECT_FALSE(RecordFolderMayBeCreated(FileKind::kSystemShared, 0, false));
  EXPECT_FALSE(RecordFolderMayBeCreated(FileKind::kShared, 0, false));
  // The flag takes away the permission that the same kind has without it in the first check.
  EXPECT_FALSE(RecordFolderMayBeCreated(FileKind::kInstallFolder, FileFlag::kUninstallDataFolder, false));
  // Only ASCII letters are lowered; the byte 0xC4 stays as it is. Two spellings that differ in the
  // case of such a letter therefore get different keys, which is why PlainTargetPath below turns
  // down a path holding one.
  EXPECT_STREQ(LowerCasePathKey("C:\\Program Files\\\xC4pp.DLL").c_str(), "c:\\program files\\\xC4pp.dll");
}

// Only a path that names its file one way lets a written-files set stand for
// the folder's contents: every other spelling could reach a file under a key
// of its own.
TEST(RecordListsTest, PlainTargetPaths) {
  struct Case {
    const char* path;
    bool plain;
  };
  // A plain path starts with a letter, a colon and a backslash and ends in a file name, so "C:\\"
  // and "C:\\x\\" fail. Windows drops a dot or blank at the end of a name, so "a.txt." would reach
  // a.txt under a second key. PROGRA~1 may be the short name of another folder, so a tilde is
  // refused, while the second row lists punctuation that passes. In new rows, mind that a hex
  // escape swallows any hex digits after it.
  const Case cases[] = {
      {"C:\\Program Files (x86)\\Product\\d04\\s0\\t15764.dat", true},
      {"d:\\a b\\c-d_e+f,g;h=i[j]{k}!#$%&'@^`.txt", true},
      {"C:\\x\\noextension", true},
      {"C:\\", false},
      {"C:x\\a.txt", false},
      {"1:\\a.txt", false},
      {"\\\\server\\share\\a.txt", false},
      {"\\\\?\\C:\\a.txt", false},
      {"C:\\PROGRA~1\\a.txt", false},
      {"C:\\x\\a.txt:stream", false},
      {"C:\\x/y\\a.txt", false},
      {"C:\\x\\a.txt.", false},
      {"C:\\x\\a.txt ", false},
      {"C:\\x.\\a.txt", false},
      {"C:\\x\\.\\a.txt", false},
      {"C:\\x\\..\\a.txt", false},
      {"C:\\x\\\\a.txt", false},
      {"C:\\x\\", false},
      {"C:\\x\\\xC4pp.dll", false},
      {"C:\\x\\a*.txt", false},
      {"C:\\x\\a?.txt", false},
      {"C:\\x\\a\"b.txt", false},
      {"C:\\x\\a<b>.txt", false},
      {"C:\\x\\a|b.txt", false},
      {"C:\\x\\a\tb.txt", false},
      {"C:\\x\\a\x7F.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainTargetPath(c.path), c.plain) << c.path;
}

}  // namespace
}  // namespace tv
