// Every range check of the installation script, each produced by editing one
// field of an otherwise valid script, and found by the reader with its code;
// the values at the edges of each range are accepted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "payload/ByteSink.h"
#include "payload/ScriptReader.h"
#include "script_support.h"

namespace tv {
namespace {

using script_test::Encode;
using script_test::MinimalSettings;
using script_test::ReadDecoded;
using script_test::RichSettings;
using script_test::Tampered;

using Fill = std::function<void(ByteSink&)>;

// Valid scripts are encoded, damaged and read back, and the code the reader returns is compared
// with the expected one. In the table-driven test a case names a field and a Fill that writes its
// replacement bytes; Build runs the Fill and Tampered puts the bytes into a base script. The later
// tests damage an encoded script themselves, by overwriting two fields or by cutting it short,
// using the recorded layout where they need a field's offset.
struct TamperCase {
  const char* label;
  const char* field;
  Fill bytes;
  CorruptionCode code;
};

// Each call uses a fresh sink, so one case's Fill can run again for the next base script without
// leftovers.
std::vector<uint8_t> Build(const Fill& fill) {
  ByteSink sink;
  fill(sink);
  return sink.Take();
}

// The value is captured by copy because the returned function runs long after this call has ended.
// The same holds for the other helpers that return a Fill.
Fill I32(int32_t v) {
  return [v](ByteSink& s) { s.I32(v); };
}

// A counted list of n empty blobs.
Fill Blobs(int32_t n) {
  // A count of -1 writes just the count, since the loop does not run; the reader has to refuse it
  // from that number alone.
  return [n](ByteSink& s) {
    s.I32(n);
    for (int32_t i = 0; i < n; ++i) s.I32(0);
  };
}

// n file associations with empty texts.
Fill Associations(int32_t n) {
  // The zeros after the count follow the field order of one association: a number, six empty
  // texts, a 16-bit value and a byte. If the format of an entry changes, this has to change with
  // it, or the 1000-entry case loses its alignment.
  return [n](ByteSink& s) {
    s.I32(n);
    for (int32_t i = 0; i < n; ++i) {
      s.I32(0);
      for (int t = 0; t < 6; ++t) s.U8(0);
      s.U16(0);
      s.U8(0);
    }
  };
}

// This list has no count in front; a marker text ends it. The limit can therefore only be tested
// by writing the entries out, 1001 of them for the failing case.
Fill Deletions(int32_t n) {
  return [n](ByteSink& s) {
    for (int32_t i = 0; i < n; ++i) {
      s.Text("f");
      s.U8(1);
      s.Text("");
      s.U8(0);
    }
    s.Text("~~THE END~~");
  };
}

// Also ended by a marker, but one spelled differently from that of the deletions: a tilde stands
// between the words instead of a space. The two are not interchangeable.
Fill CloseEntries(int32_t n) {
  return [n](ByteSink& s) {
    for (int32_t i = 0; i < n; ++i) {
      s.Text("class");
      s.Text("");
      s.Text("");
      s.U8(0);
      s.U8(1);
    }
    s.Text("~~THE~END~~");
  };
}

// A language table of `languages` names and `texts` texts, all empty but the names.
Fill Languages(int languageByte, int32_t texts, int32_t realLanguages = -1, int32_t realTexts = -1) {
  // The announced counts and the amounts written can differ. A negative real count, the default,
  // means as many as announced; Languages(2, 50, 2, 10) announces 100 texts and writes 20.
  return [=](ByteSink& s) {
    s.U8(static_cast<uint8_t>(languageByte));
    s.I32(texts);
    const int32_t names = realLanguages < 0 ? languageByte : realLanguages;
    // A name is the single 16-bit character L and a terminator. An empty text is the terminator
    // alone.
    for (int32_t i = 0; i < names; ++i) {
      s.U16('L');
      s.U16(0);
    }
    const int32_t rows = realTexts < 0 ? texts : realTexts;
    for (int32_t n = 0; n < rows; ++n) {
      for (int32_t i = 0; i < names; ++i) s.U16(0);
    }
  };
}

// Limits are tested in pairs where possible, the last accepted value next to the first refused
// one, such as 9999 and 10000. Some refused counts are written without entries, because the count
// is expected to fail before an entry is read.
const TamperCase kCases[] = {
    {"status time 9999", "minimum_status_time", [](ByteSink& s) { s.U16(9999); }, CorruptionCode::kNone},
    {"status time 10000", "minimum_status_time", [](ByteSink& s) { s.U16(10000); }, CorruptionCode::kStatusTimeTooLong},
    {"status time 65535", "minimum_status_time", [](ByteSink& s) { s.U16(65535); }, CorruptionCode::kStatusTimeTooLong},
    {"percentage 0", "picture_size", I32(0), CorruptionCode::kNone},
    {"percentage 100", "picture_size", I32(100), CorruptionCode::kNone},
    {"percentage -1", "picture_size", I32(-1), CorruptionCode::kBadPercentage},
    {"percentage 101", "picture_size", I32(101), CorruptionCode::kBadPercentage},
    {"20 licences", "licences", Blobs(20), CorruptionCode::kNone},
    {"21 licences", "licences", Blobs(21), CorruptionCode::kBadLicenceCount},
    {"-1 licences", "licences", Blobs(-1), CorruptionCode::kBadLicenceCount},
    {"20 readmes", "readmes", Blobs(20), CorruptionCode::kNone},
    {"21 readmes", "readmes", Blobs(21), CorruptionCode::kBadReadmeCount},
    {"-1 readmes", "readmes", Blobs(-1), CorruptionCode::kBadReadmeCount},
    {"1000 associations", "associations", Associations(1000), CorruptionCode::kNone},
    {"1001 associations", "associations", I32(1001), CorruptionCode::kBadAssociationCount},
    {"-1 associations", "associations", I32(-1), CorruptionCode::kBadAssociationCount},
    {"1001 shortcuts", "shortcuts", I32(1001), CorruptionCode::kBadShortcutCount},
    {"-1 shortcuts", "shortcuts", I32(-1), CorruptionCode::kBadShortcutCount},
    {"1001 values", "registration_values", I32(1001), CorruptionCode::kBadRegistrationValueCount},
    {"-5 values", "registration_values", I32(-5), CorruptionCode::kBadRegistrationValueCount},
    {"1000 deletions", "conditional_deletions", Deletions(1000), CorruptionCode::kNone},
    {"1001 deletions", "conditional_deletions", Deletions(1001), CorruptionCode::kTooManyConditionalDeletions},
    {"1000 close entries", "close_applications", CloseEntries(1000), CorruptionCode::kNone},
    {"1001 close entries", "close_applications", CloseEntries(1001), CorruptionCode::kTooManyCloseApplications},
    {"0 languages", "languages", Languages(0, 1), CorruptionCode::kBadLanguageCount},
    {"201 languages", "languages", Languages(201, 1), CorruptionCode::kBadLanguageCount},
    {"200 languages", "languages", Languages(200, 1), CorruptionCode::kNone},
    {"0 texts", "languages", Languages(1, 0), CorruptionCode::kBadTextCount},
    {"-1 texts", "languages", Languages(1, -1), CorruptionCode::kBadTextCount},
    {"10001 texts", "languages", Languages(1, 10001), CorruptionCode::kBadTextCount},
    {"10000 texts", "languages", Languages(1, 10000), CorruptionCode::kNone},
    {"texts missing", "languages", Languages(2, 50, 2, 10), CorruptionCode::kNoEndMarker},
    {"end marker zero", "end_marker", I32(0), CorruptionCode::kNoEndMarker},
    {"end marker off by one", "end_marker", I32(static_cast<int32_t>(kScriptEndMarker + 1)),
     CorruptionCode::kNoEndMarker},
    {"end marker missing", "end_marker", [](ByteSink&) {}, CorruptionCode::kNoEndMarker},
};

// Two base scripts are used so that a check is seen to give the same code with little and with
// much data around the edited field.
TEST(ScriptCorruption, EveryRangeCheckHasItsCode) {
  for (const Settings& base : {MinimalSettings(), RichSettings()}) {
    for (const TamperCase& c : kCases) {
      const std::vector<uint8_t> script = Tampered(base, c.field, Build(c.bytes));
      Settings read;
      EXPECT_EQ(ReadDecoded(script, read), c.code) << c.label;
    }
  }
}

TEST(ScriptCorruption, FirstFailedCheckWins) {
  // A bad status time comes before a bad percentage in the script.
  Settings s = MinimalSettings();
  std::vector<ScriptFieldSpan> layout;
  // The layout records where each field landed, so both values can be overwritten in place. The
  // edits keep the field widths, which leaves the other offsets valid.
  std::vector<uint8_t> script = Encode(s, &layout);
  for (const ScriptFieldSpan& span : layout) {
    const std::string name = span.field->name;
    if (name == "minimum_status_time") StoreU16(&script[span.offset], 20000);
    // 20000 is above the limit of 9999 and 500 above 100, so either edit alone would fail the
    // script. Had neither name matched, the script would stay valid and the expectation below
    // would fail.
    if (name == "picture_size") StoreU32(&script[span.offset], 500);
  }
  Settings read;
  EXPECT_EQ(ReadDecoded(script, read), CorruptionCode::kStatusTimeTooLong);
}

TEST(ScriptCorruption, EveryShortenedScriptIsRefused) {
  // A script that ends early reads as zeros and empty texts and is refused by
  // a range check or, at the latest, by the end marker, whatever the cut.
  const std::vector<uint8_t> full = Encode(RichSettings());
  // The loop stops one byte short of the full length, so the longest cut lacks only the last byte
  // of the script.
  for (size_t size = 0; size < full.size(); ++size) {
    const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(size));
    Settings read;
    EXPECT_NE(ReadDecoded(cut, read), CorruptionCode::kNone) << size;
  }
}

TEST(ScriptCorruption, AScriptCutAtAListGetsTheCodeOfItsEmptyEntries) {
  // Past the end a marked list reads empty entries up to its entry limit and
  // a counted list reads its count as zero; the reader stops at the end
  // instead of walking them, with the same outcome.
  std::vector<ScriptFieldSpan> layout;
  const std::vector<uint8_t> full = Encode(RichSettings(), &layout);
  // An unknown name is reported as a failure but does not end the test. The fallback is written as
  // size_t because the lambda's two returns must have the same type.
  const auto offsetOf = [&](const char* name) {
    for (const ScriptFieldSpan& span : layout) {
      if (std::string(span.field->name) == name) return span.offset;
    }
    ADD_FAILURE() << name;
    return size_t{0};
  };
  // A cut at the associations passes their check with a count of zero and fails at the next marked
  // list, the close entries. An offset of 4 cuts just behind a list's count, and 1 cuts inside the
  // first close entry. At the languages the language byte reads as zero, which is below the
  // minimum of 1.
  const struct {
    const char* cutAt;
    size_t past;
    CorruptionCode code;
  } cases[] = {
      {"conditional_deletions", 0, CorruptionCode::kTooManyConditionalDeletions},
      {"associations", 0, CorruptionCode::kTooManyCloseApplications},
      {"associations", 4, CorruptionCode::kTooManyCloseApplications},
      {"shortcuts", 4, CorruptionCode::kTooManyCloseApplications},
      {"close_applications", 0, CorruptionCode::kTooManyCloseApplications},
      {"close_applications", 1, CorruptionCode::kTooManyCloseApplications},
      {"languages", 0, CorruptionCode::kBadLanguageCount},
  };
  for (const auto& c : cases) {
    const size_t size = offsetOf(c.cutAt) + c.past;
    // The iterator arithmetic below needs a size within the script, so the test stops here if a
    // cut lies outside it.
    ASSERT_LT(size, full.size()) << c.cutAt;
    const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(size));
    Settings read;
    EXPECT_EQ(ReadDecoded(cut, read), c.code) << c.cutAt << " + " << c.past;
  }
}

TEST(ScriptCorruption, ScriptEndingInsideTheLanguagesIsAnEndMarkerError) {
  const std::vector<uint8_t> full = Encode(RichSettings());
  // Six bytes take away the four of the end marker and two more before it. The lost text reads as
  // empty, which no range check refuses, so the missing marker is what gets reported.
  const std::vector<uint8_t> cut(full.begin(), full.end() - 6);
  Settings read;
  EXPECT_EQ(ReadDecoded(cut, read), CorruptionCode::kNoEndMarker);
}

}  // namespace
}  // namespace tv
