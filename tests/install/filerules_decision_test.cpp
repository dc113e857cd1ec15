// The write-or-skip decision of one record over what already lies at its
// target, as a table of record facts, existing-file facts and the outcome.
#include <gtest/gtest.h>

#include "install/FileInstallDecision.h"
#include "payload/FileRecord.h"

namespace tv {
namespace {

constexpr FileStamp kOld{2020, 1, 1, 10, 0, 0};
constexpr FileStamp kNew{2024, 6, 1, 12, 0, 0};
constexpr FileStamp kNewPlusOne{2024, 6, 1, 12, 0, 1};  // within 2 seconds: equal
constexpr FileStamp kNone{};
constexpr FileStamp kNoTime{2020, 1, 1, -1, 0, 0};  // a day without a time is no date

struct DecisionCase {
  const char* name;
  int32_t kind;
  int32_t flags;
  FileStamp recordDate;
  const char* recordVersion;
  bool exists;
  bool dateKnown;
  FileStamp existingDate;
  const char* existingVersion;
  FileAction action;
  const char* log;  // after the target "T"
  bool removal;
  bool existed;
};

const DecisionCase kCases[] = {
    {"no condition, missing", FileKind::kInstallFolder, 0, kNew, "", false, false, kNone, "", FileAction::kWrite, "", false, false},
    {"kind 0 overwrites silently", FileKind::kInstallFolder, 0, kOld, "", true, true, kNew, "", FileAction::kWrite, "", false, false},
    {"never write", FileKind::kInstallFolder, FileFlag::kNeverWrite, kNew, "", false, false, kNone, "", FileAction::kSkip, "", false, false},
    {"only if exists, missing", FileKind::kInstallFolder, FileFlag::kOnlyIfExists, kNew, "", false, false, kNone, "",
     FileAction::kSkip, " was not installed because it does not already exist.\r\n", false, false},
    {"only if exists, present", FileKind::kInstallFolder, FileFlag::kOnlyIfExists, kNew, "", true, true, kNew, "",
     FileAction::kWrite, "", false, false},
    {"only if missing, present, kind 0", FileKind::kInstallFolder, FileFlag::kOnlyIfMissing, kNew, "", true, true, kOld, "",
     FileAction::kSkip, " was not installed because it already exists.\r\n", true, false},
    {"only if missing, present, kept", FileKind::kInstallFolder, FileFlag::kOnlyIfMissing | FileFlag::kKeepAtUninstall,
     kNew, "", true, true, kOld, "", FileAction::kSkip, " was not installed because it already exists.\r\n", false, false},
    {"only if missing, settings file of kind 1", FileKind::kShared, FileFlag::kOnlyIfMissing, kNew, "", true, true, kOld, "",
     FileAction::kSkip, " was not installed because it already exists.\r\n", false, false},
    {"not if newer, existing newer", FileKind::kVersioned, FileFlag::kNotIfNewer, kOld, "", true, true, kNew, "",
     FileAction::kSkip, " was not installed because the existing file is newer.\r\n", true, false},
    {"not if newer, record without date", FileKind::kInstallFolder, FileFlag::kNotIfNewer, kNone, "", true, true, kNew, "",
     FileAction::kWrite, "", false, false},
    {"not if newer, record without time", FileKind::kInstallFolder, FileFlag::kNotIfNewer, kNoTime, "", true, true, kNew,
     "", FileAction::kWrite, "", false, false},
    {"not if newer, within 2 s", FileKind::kInstallFolder, FileFlag::kNotIfNewer, kNew, "", true, true, kNewPlusOne, "",
     FileAction::kWrite, "", false, false},
    {"condition 20 acts as none", FileKind::kInstallFolder, 0x14, kNew, "", false, false, kNone, "", FileAction::kWrite, "",
     false, false},
    {"kind 1 up to date", FileKind::kShared, 0, kOld, "", true, true, kNew, "", FileAction::kSkip, " is up to date.\r\n",
     false, false},
    {"kind 1 same date is up to date", FileKind::kShared, 0, kNew, "", true, true, kNewPlusOne, "", FileAction::kSkip,
     " is up to date.\r\n", false, false},
    {"kind 1 older existing", FileKind::kShared, 0, kNew, "", true, true, kOld, "", FileAction::kWrite,
     " is out of date and will be replaced.\r\n", false, true},
    {"kind 1 without record date", FileKind::kShared, 0, kNone, "", true, true, kNew, "", FileAction::kWrite,
     " is out of date and will be replaced.\r\n", false, true},
    {"kind 4 record without time", FileKind::kFont, 0, kNoTime, "", true, true, kNew, "", FileAction::kWrite,
     " is out of date and will be replaced.\r\n", false, true},
    {"kind 4 unreadable existing date", FileKind::kFont, 0, kOld, "", true, false, kNone, "", FileAction::kWrite,
     " is out of date and will be replaced.\r\n", false, true},
    {"kind 1 missing target", FileKind::kShared, 0, kNew, "", false, false, kNone, "", FileAction::kWrite, "", false, false},
    {"kind 9 same version", FileKind::kVersioned, 0, kNew, "2.0", true, true, kOld, "2.0", FileAction::kSkip,
     " was not installed because its version (2.0) is not newer than 2.0\r\n", true, false},
    {"kind 9 same version, kept", FileKind::kVersioned, FileFlag::kKeepAtUninstall, kNew, "2.0", true, true, kOld, "2.0",
     FileAction::kSkip, " was not installed because its version (2.0) is not newer than 2.0\r\n", false, false},
    {"kind 6 older version: no removal entry", FileKind::kSystemShared, 0, kNew, "1.0", true, true, kOld, "2.0",
     FileAction::kSkip, " was not installed because its version (1.0) is not newer than 2.0\r\n", false, false},
    {"kind 6 newer version, equal date", FileKind::kSystemShared, 0, kNew, "3.0", true, true, kNewPlusOne, "2.0",
     FileAction::kSkip, " was not installed because its date (2024/06/01 12:00:00) is not newer than 2024/06/01 12:00:01.\r\n",
     false, false},
    {"kind 6 newer version and date", FileKind::kSystemShared, 0, kNew, "3.0", true, true, kOld, "2.0", FileAction::kWrite,
     " needs replacement because its version (3.0) is newer than 2.0 and its date (2024/06/01 12:00:00) is newer than "
     "2020/01/01 10:00:00\r\n",
     false, true},
    {"kind 6 no versions, older existing: date reason alone", FileKind::kSystemShared, 0, kNew, "", true, true, kOld, "",
     FileAction::kWrite, " needs replacement because its date (2024/06/01 12:00:00) is newer than 2020/01/01 10:00:00\r\n",
     false, true},
    {"kind 7 newer version, unreadable date", FileKind::kComServer, 0, kNew, "1.1", true, false, kNone, "1.0",
     FileAction::kWrite, " needs replacement because its version (1.1) is newer than 1.0\r\n", false, true},
    {"kind 9 record without date, newer version", FileKind::kVersioned, 0, kNone, "2.1", true, true, kNew, "2.0",
     FileAction::kWrite, " needs replacement because its version (2.1) is newer than 2.0\r\n", false, true},
    {"kind 6 record without date, no versions", FileKind::kSystemShared, 0, kNone, "", true, true, kNew, "",
     FileAction::kWrite, " is out of date and will be replaced.\r\n", false, true},
    {"kind 9 record without time, no versions", FileKind::kVersioned, 0, kNoTime, "", true, true, kNew, "",
     FileAction::kWrite, " is out of date and will be replaced.\r\n", false, true},
    {"kind 8 nothing known", FileKind::kTypeLibrary, 0, kNew, "", true, false, kNone, "", FileAction::kWrite,
     " is out of date and will be replaced.\r\n", false, true},
    {"kind 9 older date, no versions", FileKind::kVersioned, 0, kOld, "", true, true, kNew, "", FileAction::kSkip,
     " was not installed because its date (2020/01/01 10:00:00) is not newer than 2024/06/01 12:00:00.\r\n", true, false},
    {"kind 7 up to date stays a COM server", FileKind::kComServer, 0, kOld, "1.0", true, true, kOld, "1.0",
     FileAction::kSkip, " was not installed because its version (1.0) is not newer than 1.0\r\n", false, false},
};

class DecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTest, DecidesAndWordsTheLogLine) {
  const DecisionCase& c = GetParam();
  RecordFacts record{c.kind, c.flags, c.recordDate, c.recordVersion};
  ExistingFileFacts existing{c.exists, c.dateKnown, c.existingDate, c.existingVersion};
  FileDecision decision = DecideFileInstall(record, existing, "T");
  EXPECT_EQ(decision.action, c.action);
  EXPECT_STREQ(decision.logLine.c_str(), *c.log ? (std::string("T") + c.log).c_str() : "");
  EXPECT_EQ(decision.recordRemoval, c.removal);
  EXPECT_EQ(decision.existed, c.existed);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecisionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DecisionCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += (isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return name;
                         });

// The run log names the rule that decided; each outcome of the table has its
// own words.
TEST(DecisionRuleTest, NamesTheRuleThatDecided) {
  struct RuleCase {
    int32_t kind;
    int32_t flags;
    bool exists;
    FileStamp existingDate;
    const char* existingVersion;
    const char* rule;
  };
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
    existing.dateKnown = c.exists;
    existing.date = c.existingDate;
    existing.version = c.existingVersion;
    EXPECT_STREQ(DecideFileInstall(record, existing, "T").rule, c.rule) << c.kind << " " << c.flags;
  }
}

TEST(DecisionFactsTest, AsksOnlyForWhatTheRulesRead) {
  struct Case {
    int32_t kind;
    int32_t flags;
    const char* version;
    bool existence, date, versionNeeded;
  } cases[] = {
      {FileKind::kInstallFolder, 0, "", false, false, false},
      {FileKind::kInstallFolder, FileFlag::kNeverWrite, "", false, false, false},
      {FileKind::kSystemShared, FileFlag::kNeverWrite, "1.0", false, false, false},
      {FileKind::kInstallFolder, FileFlag::kOnlyIfMissing, "", true, false, false},
      {FileKind::kInstallFolder, FileFlag::kNotIfNewer, "", true, true, false},
      {FileKind::kShared, 0, "", true, true, false},
      {FileKind::kVersioned, 0, "", true, true, false},
      {FileKind::kVersioned, 0, "1.0", true, true, true},
  };
  for (const Case& c : cases) {
    FactsNeeded needed = FactsNeededFor(RecordFacts{c.kind, c.flags, kNew, c.version});
    EXPECT_EQ(needed.existence, c.existence) << c.kind << "/" << c.flags;
    EXPECT_EQ(needed.date, c.date) << c.kind << "/" << c.flags;
    EXPECT_EQ(needed.version, c.versionNeeded) << c.kind << "/" << c.flags;
  }
}

TEST(RebootReplacementTest, AllowedOnlyForExistingTargetsOrByOption) {
  struct Case {
    bool existed, option;
    uint32_t error;
    bool drive;
    RebootReplacement expected;
  } cases[] = {
      {true, false, 32, true, RebootReplacement::kAllowed},
      {false, true, 5, true, RebootReplacement::kAllowed},
      {false, false, 32, true, RebootReplacement::kRefused},
      {true, true, 123, true, RebootReplacement::kRefused},  // an invalid name never
      {true, true, 3, false, RebootReplacement::kDriveMissing},
      {false, false, 3, false, RebootReplacement::kDriveMissing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideRebootReplacement({c.existed, c.option, c.error, c.drive}), c.expected)
        << c.existed << c.option << c.error << c.drive;
  }
}

TEST(RecordListsTest, SharedMarksByKindAndKeepFlag) {
  struct Case {
    int32_t kind, flags;
    bool shared;
    char mark;
    bool com, typelib;
  } cases[] = {
      {FileKind::kShared, 0, true, 0, false, false},
      {FileKind::kShared, FileFlag::kKeepAtUninstall, true, ' ', false, false},
      {FileKind::kSystemShared, 0, true, ' ', false, false},
      {FileKind::kComServer, 0, true, '^', true, false},
      {FileKind::kComServer, FileFlag::kKeepAtUninstall, true, ' ', true, false},
      {FileKind::kTypeLibrary, 0, true, '\xA9', false, true},
      {FileKind::kTypeLibrary, FileFlag::kKeepAtUninstall, true, ' ', false, true},
      {FileKind::kVersioned, 0, false, 0, false, false},
      {FileKind::kInstallFolder, 0, false, 0, false, false},
  };
  for (const Case& c : cases) {
    RecordListEntries e = ListEntriesFor(c.kind, c.flags);
    EXPECT_EQ(e.shared, c.shared) << c.kind;
    EXPECT_EQ(e.sharedMark, c.mark) << c.kind;
    EXPECT_EQ(e.comServer, c.com) << c.kind;
    EXPECT_EQ(e.typeLibrary, c.typelib) << c.kind;
  }
  EXPECT_TRUE(RecordMakesShortcut(FileKind::kInstallFolder, FileFlag::kDesktopShortcut));
  EXPECT_FALSE(RecordMakesShortcut(FileKind::kInstallFolder, 0));
  EXPECT_TRUE(RecordMakesShortcut(FileKind::kShortcut, 0));
  EXPECT_FALSE(RecordMakesShortcut(FileKind::kExplicit, FileFlag::kStartMenuShortcut));
}

TEST(RecordListsTest, FolderCreationAndPathKeys) {
  EXPECT_TRUE(RecordFolderMayBeCreated(FileKind::kInstallFolder, 0, false));
  EXPECT_TRUE(RecordFolderMayBeCreated(FileKind::kSystemShared, 0, true));
  EXPECT_FALSE(RecordFolderMayBeCreated(FileKind::kSystemShared, 0, false));
  EXPECT_FALSE(RecordFolderMayBeCreated(FileKind::kShared, 0, false));
  EXPECT_FALSE(RecordFolderMayBeCreated(FileKind::kInstallFolder, FileFlag::kUninstallDataFolder, false));
  EXPECT_STREQ(LowerCasePathKey("C:\\Program Files\\\xC4pp.DLL").c_str(), "c:\\program files\\\xC4pp.dll");
}

}  // namespace
}  // namespace tv
