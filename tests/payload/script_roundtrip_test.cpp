// The builder's writer and the engine's reader agree on every field: written
// settings read back equal, scrambled and enciphered, with the conditional
// fields present and absent, and the engine's hooks see their points in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "payload/ScriptFields.h"
#include "payload/ScriptReader.h"
#include "payload/ScriptWriter.h"
#include "script_support.h"

namespace tv {
namespace {

using script_test::Encode;
using script_test::MinimalSettings;
using script_test::RandomFiller;
using script_test::ReadDecoded;
using script_test::RichSettings;
using script_test::W;

// Builds settings in memory, turns them into bytes, reads the bytes into another Settings and
// compares the two, or looks at single members and sizes. The block tests go through
// WriteScriptBlock and ReadScriptBlock, using this key for the enciphered form. The ScriptRead
// tests work on the decoded script through Encode and ReadDecoded or ReadScript, so a failure
// there points at the fields and not at the packing. The last test expects the writer to refuse
// its input. No test leaves state behind for another.
const uint8_t kKey[kCipherKeySize] = {0x13, 0x57, 0x9B, 0xDF, 0x02, 0x46, 0x8A, 0xCE};

// A null key selects the scrambled form, any other the enciphered one; the tests derive the option
// word from the same pointer, so the two cannot disagree.
struct BlockCase {
  const char* name;
  const uint8_t* key;
};

class ScriptRoundTrip : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ScriptRoundTrip, EveryFieldSurvivesTheBlock) {
  for (const Settings& written : {RichSettings(), MinimalSettings()}) {
    std::vector<uint8_t> block;
    uint32_t checksum = 0;
    ScriptWriteError error;
    ASSERT_TRUE(WriteScriptBlock(written, GetParam().key, block, checksum, &error)) << error.message;
    // The block does not tell its reader how it was packed: the option word has to name the
    // cipher, and it travels beside the block like the checksum.
    const uint32_t options = GetParam().key ? ProductOption::kEnciphered : 0;
    Settings read;
    ASSERT_EQ(ReadScriptBlock(block.data(), block.size(), checksum, options, GetParam().key, read),
              CorruptionCode::kNone);
    EXPECT_TRUE(SettingsEqual(written, read));
    // Checked apart from SettingsEqual, which passes for both block forms although this word
    // differs between them. The word comes from the argument, not from the script.
    EXPECT_EQ(read.ProductOptions, options);
  }
}

// The settings are built anew for each call, so anything that varies between two runs of the
// writer, such as a time or a random filling, would show as a difference in the bytes.
TEST_P(ScriptRoundTrip, SameSettingsGiveTheSameBlock) {
  std::vector<uint8_t> a, b;
  uint32_t ca = 0, cb = 0;
  ASSERT_TRUE(WriteScriptBlock(RichSettings(), GetParam().key, a, ca));
  ASSERT_TRUE(WriteScriptBlock(RichSettings(), GetParam().key, b, cb));
  EXPECT_EQ(a, b);
  EXPECT_EQ(ca, cb);
}

// The lambda turns the case name into the suffix of the test name, where GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Blocks, ScriptRoundTrip,
                         ::testing::Values(BlockCase{"scrambled", nullptr}, BlockCase{"enciphered", kKey}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptRoundTripRandom, RandomSettingsReadBackEqual) {
  // Fixed seeds make a failure repeatable: the seed printed with it is enough to build the same
  // settings again. Odd seeds are enciphered and even ones scrambled, a hundred of each.
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Settings written;
    RandomFiller(seed).Fill(written);
    std::vector<uint8_t> block;
    uint32_t checksum = 0;
    ScriptWriteError error;
    const uint8_t* key = seed % 2 ? kKey : nullptr;
    ASSERT_TRUE(WriteScriptBlock(written, key, block, checksum, &error))
        << seed << " " << error.field << ": " << error.message;
    Settings read;
    ASSERT_EQ(ReadScriptBlock(block.data(), block.size(), checksum, key ? ProductOption::kEnciphered : 0, key, read),
              CorruptionCode::kNone)
        << seed;
    // Holds even where the filler produced a NaN, because doubles are compared by their bits and
    // not by value.
    EXPECT_TRUE(SettingsEqual(written, read)) << seed;
  }
}

TEST(ScriptRead, FieldsLandInTheirMembers) {
  // Equality alone would not notice two members swapped by the table, so a
  // few values are checked by name.
  Settings read;
  ASSERT_EQ(ReadDecoded(Encode(RichSettings()), read), CorruptionCode::kNone);
  EXPECT_STREQ(read.ProductName.c_str(), "Rich Product");
  EXPECT_STREQ(read.DisplayVersion.c_str(), "2.5.1");
  EXPECT_STREQ(read.Publisher.c_str(), "Publisher Ltd");
  EXPECT_TRUE(read.DisplayTitle.Equal(W(u"Title \u20AC\u4E2D")));
  // Exact comparison is right here: 36.25 and 9.5 have exact binary forms, and the eight bytes are
  // stored without rounding.
  EXPECT_EQ(read.TitleSize, 36.25);
  EXPECT_EQ(read.MinimumStatusTime, 1500);
  EXPECT_EQ(read.UninstallerDate.Year, 2026);
  EXPECT_EQ(read.UninstallerDate.Second, 9);
  EXPECT_EQ(read.BitmapTPI, 0x00FF00FF);
  EXPECT_EQ(read.CopyrightSize, 9.5);
  EXPECT_STREQ(read.MasterProductName.c_str(), "Master Product");
  EXPECT_EQ(read.MinimumWindowsVersion.Build, 7601);
  // 5 << 33 has its low 32 bits all zero, so a field cut to 32 bits would read as 0.
  EXPECT_EQ(read.ExtraSpace, int64_t{5} << 33);
  EXPECT_EQ(read.Layouts.Summary, 2);
  EXPECT_EQ(read.Layouts.Greeting, 2);
  ASSERT_EQ(read.ConditionalDeletions.Count(), 2);
  // A negative kind shows that the sign survives the trip.
  EXPECT_EQ(read.ConditionalDeletions[0].Kind, -2);
  EXPECT_STREQ(read.ConditionalDeletions[1].FileSpec.c_str(), "second");
  ASSERT_EQ(read.Shortcuts.Count(), 2);
  EXPECT_EQ(read.Shortcuts[0].ShowMode, 2);
  EXPECT_STREQ(read.Shortcuts[0].Folder.c_str(), "%AppDir%\\links");
  EXPECT_EQ(read.AutoCloseEntries[0].PhaseMask, 3);
  EXPECT_EQ(read.LicenceTexts.Count(), 3);
  // The third licence is the bytes 0, 1, 2, 0, 3. Its length of 5 shows that blobs are counted and
  // do not end at a NUL; the count of 3 above includes the empty second entry.
  EXPECT_EQ(read.LicenceTexts[2].Length(), 5);
  EXPECT_TRUE(read.MonoColor() == false);
}

TEST(ScriptRead, ShortcutNameIsStoredInCodePage1252AndKeptAsUtf8) {
  Settings s = MinimalSettings();
  s.Shortcuts.Append().Name = "caf\xC3\xA9 \xE2\x82\xAC";  // café € in UTF-8
  std::vector<ScriptFieldSpan> layout;
  const std::vector<uint8_t> script = Encode(s, &layout);
  // Points into layout, which must therefore stay unchanged until the bytes have been cut out.
  const ScriptFieldSpan* span = nullptr;
  for (const ScriptFieldSpan& f : layout) {
    if (std::string(f.field->name) == "shortcuts") span = &f;
  }
  ASSERT_NE(span, nullptr);
  // Only the bytes of this one field are searched, so the same text elsewhere in the script could
  // not satisfy the test.
  const std::string stored(script.begin() + static_cast<ptrdiff_t>(span->offset),
                           script.begin() + static_cast<ptrdiff_t>(span->offset + span->size));
  // count, empty target, then the name in 1252: e9 for é, 80 for €.
  EXPECT_NE(stored.find(std::string("caf\xE9 \x80", 6) + '\0'), std::string::npos);
  Settings read;
  ASSERT_EQ(ReadDecoded(script, read), CorruptionCode::kNone);
  EXPECT_STREQ(read.Shortcuts[0].Name.c_str(), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(ScriptRead, ConditionalFieldsAreStoredOnlyWhenTheirConditionHolds) {
  Settings with = RichSettings();
  Settings without = RichSettings();
  without.BackgroundPicture.Clear();
  without.CopyrightPos = 0;
  without.SetScriptOption(ScriptOption::kAddOn, false);
  without.SetScriptOption(ScriptOption::kUninstallSupport, false);
  const size_t saved = 4 /* BitmapTPI */ + 5 /* picture */ + 4 + 8 + (6 * 2 + 2) + 6 /* copyright */ + 10 +
                       15 /* master texts */ + 4 + 5 /* uninstaller icon */;
  EXPECT_EQ(Encode(with).size() - Encode(without).size(), saved);

  Settings read;
  ASSERT_EQ(ReadDecoded(Encode(without), read), CorruptionCode::kNone);
  // The members of the absent fields differ here: without still has BitmapTPI 0x00FF00FF while
  // read has -1. Equality therefore has to ignore fields whose condition does not hold.
  EXPECT_TRUE(SettingsEqual(without, read));
  // Members of absent fields keep their defaults.
  EXPECT_EQ(read.BitmapTPI, -1);
  EXPECT_TRUE(read.CopyrightText.IsEmpty());
  EXPECT_TRUE(read.MasterKeyName.IsEmpty());
  EXPECT_TRUE(read.UninstallerIcon.IsEmpty());
}

TEST(ScriptRead, WizardPicturesFollowTheEndMarkerOnlyWhenThereAreAny) {
  const Settings none = RichSettings();
  const std::vector<uint8_t> plain = Encode(none);
  // Without pictures the script ends at its marker, as it always did.
  ASSERT_GE(plain.size(), 4u);
  // Puts the last four bytes together in little-endian order. The top byte is cast first because a
  // byte of 0x80 or more, promoted to int, would be shifted into the sign bit.
  const uint32_t last = plain[plain.size() - 4] | plain[plain.size() - 3] << 8 | plain[plain.size() - 2] << 16 |
                        static_cast<uint32_t>(plain[plain.size() - 1]) << 24;
  EXPECT_EQ(last, kScriptEndMarker);

  struct Case {
    const char* side;
    const char* banner;
  };
  // The tails are 4 + 7 = 11 bytes for the side picture alone, 8 + 0 + 9 = 17 for the banner alone
  // and 8 + 7 + 9 = 24 for both. A lone banner still needs the empty side picture's length before
  // it, or it would be read as the side picture.
  for (const Case& c : {Case{"BM side", ""}, Case{"", "BM banner"}, Case{"BM side", "BM banner"}}) {
    Settings with = RichSettings();
    with.SidePicture = c.side;
    with.BannerPicture = c.banner;
    const std::vector<uint8_t> script = Encode(with);
    // The blobs follow the marker up to the last that holds something.
    const size_t tail = *c.banner ? 8 + std::strlen(c.side) + std::strlen(c.banner) : 4 + std::strlen(c.side);
    EXPECT_EQ(script.size() - plain.size(), tail) << c.side << c.banner;
    // Pictures may only add bytes after the marker; everything up to and including it stays the
    // same.
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), script.begin()));
    Settings read;
    ASSERT_EQ(ReadDecoded(script, read), CorruptionCode::kNone);
    EXPECT_TRUE(SettingsEqual(with, read));
    EXPECT_TRUE(read.SidePicture.Equal(c.side));
    EXPECT_TRUE(read.BannerPicture.Equal(c.banner));
  }
  // A script that ends at its marker reads no pictures.
  Settings read;
  // Reading into used settings must clear the member, so a leftover value cannot pass for a
  // picture from the script.
  read.SidePicture = "stale";
  ASSERT_EQ(ReadDecoded(plain, read), CorruptionCode::kNone);
  EXPECT_TRUE(read.SidePicture.IsEmpty());
  EXPECT_TRUE(read.BannerPicture.IsEmpty());
}

TEST(ScriptRead, EnglishBecomesTheCurrentLanguage) {
  struct Case {
    std::vector<const char16_t*> names;
    int32_t current;
  };
  const Case cases[] = {
      {{u"Deutsch", u"English"}, 1},
      {{u"Deutsch", u"Fran\u00E7ais"}, 0},        // none: the first
      {{u"english", u"Deutsch"}, 0},              // the comparison keeps case
      {{u"English", u"Deutsch", u"English"}, 2},  // the last of several
  };
  for (const Case& c : cases) {
    Settings s = MinimalSettings();
    // The minimal settings already hold English, which would shift the indexes and win in the case
    // that has none.
    s.Languages.Names.Clear();
    s.Languages.Texts.Clear();
    Array& row = s.Languages.Texts.Append();
    for (const char16_t* name : c.names) {
      s.Languages.Names.Append(W(name));
      row.Append(W(u"text"));
    }
    Settings read;
    ASSERT_EQ(ReadDecoded(Encode(s), read), CorruptionCode::kNone);
    EXPECT_EQ(read.CurrentLanguage, c.current);
  }
}

// Notes the order of the events and also edits the settings at two of them, which shows whether
// the reader keeps a hook's change or overwrites it later.
class RecordingHooks : public ScriptReadHooks {
 public:
  void OnScriptEvent(ScriptEvent event, Settings& settings) override {
    events.push_back(event);
    if (event == ScriptEvent::kOptionsRead) settings.ProductOptions &= ~ProductOption::kDecoratedButtons;
    if (event == ScriptEvent::kProductNameRead) settings.ProductName = "Override";
    // Taken during the event, since the value after the read would not tell whether the language
    // was chosen before or after the hook ran.
    if (event == ScriptEvent::kLanguagesRead) languageSeen = settings.CurrentLanguage;
  }
  std::vector<ScriptEvent> events;
  int32_t languageSeen = -1;
};

TEST(ScriptRead, HooksRunAtTheirPointsInOrder) {
  RecordingHooks hooks;
  Settings read;
  const std::vector<uint8_t> script = Encode(RichSettings());
  ASSERT_EQ(ReadScript(script, script_test::Checksum(script), ProductOption::kDecoratedButtons | 0x20, read, &hooks),
            CorruptionCode::kNone);
  const std::vector<ScriptEvent> expected = {
      ScriptEvent::kOptionsRead,     ScriptEvent::kAutomaticModeRead, ScriptEvent::kProgressPositionRead,
      ScriptEvent::kProductNameRead, ScriptEvent::kBitnessRead,       ScriptEvent::kLanguagesRead,
      ScriptEvent::kEndRead,
  };
  EXPECT_EQ(hooks.events, expected);
  // The hook cleared kDecoratedButtons and left the other bit, so the reader did not restore the
  // word from its argument.
  EXPECT_EQ(read.ProductOptions, 0x20u);
  EXPECT_STREQ(read.ProductName.c_str(), "Override");
  EXPECT_EQ(hooks.languageSeen, 1);  // chosen before the hook runs
}

TEST(ScriptRead, BadChecksumIsReportedAfterTheBackgroundWindowPoint) {
  RecordingHooks hooks;
  Settings read;
  const std::vector<uint8_t> script = Encode(RichSettings());
  // The checksum is compared in the middle of the read, not before it: hooks up to the progress
  // position have already run and their changes stand, but the product name point is never
  // reached.
  EXPECT_EQ(ReadScript(script, script_test::Checksum(script) + 1, 0, read, &hooks), CorruptionCode::kScriptChecksum);
  // Stops the test before back() is called on an empty vector, which would be undefined.
  ASSERT_FALSE(hooks.events.empty());
  EXPECT_EQ(hooks.events.back(), ScriptEvent::kProgressPositionRead);
}

TEST(ScriptWrite, RefusesWhatTheReaderWouldRefuse) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*edit)(Settings&);
    CorruptionCode code;
    const char* field;
  };
  // Where the reader has a corruption code for the value, the writer reports the same one. kNone
  // marks values the format cannot carry: a terminated text would end at the NUL, so "a\0b" would
  // come back as "a", and an entry equal to the end marker would end its list early.
  const Case cases[] = {
      {"status time", [](Settings& s) { s.MinimumStatusTime = 10000; }, CorruptionCode::kStatusTimeTooLong,
       "minimum_status_time"},
      {"percentage", [](Settings& s) { s.BitmapSize = 101; }, CorruptionCode::kBadPercentage, "picture_size"},
      {"licences",
       [](Settings& s) {
         for (int i = 0; i < 21; ++i) s.LicenceTexts.Append("x");
       },
       CorruptionCode::kBadLicenceCount, "licences"},
      {"no language", [](Settings& s) { s.Languages.Names.Clear(); }, CorruptionCode::kBadLanguageCount, "languages"},
      {"no texts", [](Settings& s) { s.Languages.Texts.Clear(); }, CorruptionCode::kBadTextCount, "languages"},
      {"NUL in a text", [](Settings& s) { s.Publisher = String("a\0b", 3); }, CorruptionCode::kNone, "publisher"},
      {"marker as an entry", [](Settings& s) { s.AutoCloseEntries.Append().WindowClass = "~~THE~END~~"; },
       CorruptionCode::kNone, "close_applications[0].window_class"},
      {"long short text", [](Settings& s) { s.NoDowngradeBelow = String(std::string(256, '9').c_str()); },
       CorruptionCode::kNone, "no_downgrade_below"},
  };
  for (const Case& c : cases) {
    // Fresh minimal settings for each case, which the round trip shows to be writable, so the
    // refusal can only come from the one edit.
    Settings s = MinimalSettings();
    c.edit(s);
    std::vector<uint8_t> block;
    uint32_t checksum = 0;
    ScriptWriteError error;
    EXPECT_FALSE(WriteScriptBlock(s, nullptr, block, checksum, &error)) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name;
    // Entries of a list are named by their path with an index, so the message leads to the exact
    // member.
    EXPECT_EQ(error.field, c.field) << c.name;
    EXPECT_FALSE(error.message.empty()) << c.name;
  }
}

}  // namespace
}  // namespace tv
