// Licence and readme files in the encodings authors save them in reach the
// script in the form the engine shows: code page 1252 where every character
// fits, the marked UTF-8 form otherwise; and the engine reads both back.
#include <gtest/gtest.h>

#include <string>

#include <toml++/toml.h>

#include "DefaultTexts.h"
#include "DocumentFile.h"
#include "ProjectScript.h"
#include "ProjectText.h"
#include "builder_support.h"
#include "payload/DocumentText.h"

namespace tv {
namespace {

// "Provided “AS IS”: café, naïve." in UTF-8, and the same in code page 1252.
const std::string kLatinUtf8 =
    "Provided \xE2\x80\x9C"
    "AS IS\xE2\x80\x9D: caf\xC3\xA9, na\xC3\xAFve.";
const std::string kLatin1252 =
    "Provided \x93"
    "AS IS\x94: caf\xE9, na\xEFve.";
// A Japanese line besides: no code page 1252 form.
const std::string kJapaneseUtf8 = kLatinUtf8 + "\r\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";

std::string Utf16Bytes(const std::string& utf8, bool bigEndian) {
  const String wide = WideFromUtf8(utf8);
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  const auto* units = reinterpret_cast<const unsigned char*>(wide.RawData());
  for (int32_t i = 0; i < wide.Length(); i += 2) {
    out += static_cast<char>(bigEndian ? units[i + 1] : units[i]);
    out += static_cast<char>(bigEndian ? units[i] : units[i + 1]);
  }
  return out;
}

std::string Bytes(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }

TEST(DocumentText, EveryFileEncodingIsStoredInTheFormTheEngineShows) {
  struct Case {
    const char* name;
    std::string file;
    std::string stored;
  };
  const std::string marked = std::string(kUtf8DocumentMark) + kJapaneseUtf8;
  const Case cases[] = {
      {"UTF-8 with mark", std::string(kUtf8DocumentMark) + kLatinUtf8, kLatin1252},
      {"UTF-8 without mark", kLatinUtf8, kLatin1252},
      {"UTF-16 little-endian", Utf16Bytes(kLatinUtf8, false), kLatin1252},
      {"UTF-16 big-endian", Utf16Bytes(kLatinUtf8, true), kLatin1252},
      {"code page 1252 file", kLatin1252, kLatin1252},
      {"plain ASCII", "Use it kindly.\r\n", "Use it kindly.\r\n"},
      {"UTF-8 with Japanese", kJapaneseUtf8, marked},
      {"UTF-8 mark with Japanese", marked, marked},
      {"UTF-16 with Japanese", Utf16Bytes(kJapaneseUtf8, false), marked},
      {"empty file", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String stored = DocumentTextFromFile(c.file);
    EXPECT_EQ(Bytes(stored), c.stored);
    // What the engine shows is the author's text, whatever the stored form.
    if (c.stored != kLatin1252 && c.stored != marked) continue;
    const std::string shown = Utf8FromWide(DocumentTextUtf16(stored));
    EXPECT_EQ(shown, c.stored == marked ? kJapaneseUtf8 : kLatinUtf8);
  }
}

TEST(DocumentText, StrictUtf8DecidesBetweenUtf8AndCodePage1252) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));   // U+1F600
  EXPECT_FALSE(IsValidUtf8("caf\xE9"));           // code page 1252
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x80"));          // cut short
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

// A code page 1252 text that happens to begin with the mark's three
// characters is stored marked, so the engine does not lose them.
TEST(DocumentText, ATextThatLooksMarkedIsMarked) {
  const String textW = WideFromUtf8(
      "\xC3\xAF\xC2\xBB\xC2\xBF"
      "abc");  // "ï»¿abc"
  const String stored = StoredDocumentText(textW);
  EXPECT_EQ(Bytes(stored).substr(0, 3), kUtf8DocumentMark);
  EXPECT_TRUE(DocumentTextUtf16(stored).Equal(textW));
}

TEST(DocumentText, ProjectLicencesFromFilesAndTextsAreConverted) {
  tvtest::ScratchFolder folder("document_text_project");
  tvtest::WriteText(folder.Path() / "eula-utf8.txt", std::string(kUtf8DocumentMark) + kLatinUtf8);
  tvtest::WriteText(folder.Path() / "readme-utf16.txt", Utf16Bytes(kJapaneseUtf8, false));
  const std::string project = "[wizard]\nlicences = [\"eula-utf8.txt\", { text = \"" + kJapaneseUtf8.substr(0, 30) +
                              "\" }, { base64 = \"k0FTIElTlA==\" }]\nreadmes = [{ file = \"readme-utf16.txt\" }]\n";
  const std::string fileName = (folder.Path() / "p.toml").string();
  toml::parse_result parsed = toml::parse(project, fileName);
  ASSERT_TRUE(parsed) << parsed.error().description();
  Settings s;
  SetNewProjectDefaults(s);
  std::string error;
  ASSERT_TRUE(LoadScriptSettings(parsed.table(), fileName, s, error)) << error;
  ASSERT_EQ(s.LicenceTexts.Count(), 3);
  EXPECT_EQ(Bytes(s.LicenceTexts[0]), kLatin1252);
  EXPECT_EQ(Bytes(s.LicenceTexts[1]), kLatin1252.substr(0, 25));
  EXPECT_EQ(Bytes(s.LicenceTexts[2]),
            "\x93"
            "AS IS\x94");  // base64 bytes stay as given
  ASSERT_EQ(s.ReadmeTexts.Count(), 1);
  EXPECT_EQ(Bytes(s.ReadmeTexts[0]), std::string(kUtf8DocumentMark) + kJapaneseUtf8);
}

// Text 63 stands before the licence in its box: an empty line keeps the
// licence's first line apart from it.
TEST(DocumentText, TheDefaultLicenceLeadEndsWithAnEmptyLine) {
  const std::string lead = DefaultEnglishTexts()[63].text;
  ASSERT_GT(lead.size(), 4u);
  EXPECT_EQ(lead.substr(lead.size() - 4), "\r\n\r\n");
}

}  // namespace
}  // namespace tv
