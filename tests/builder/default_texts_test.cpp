// The built-in texts of every language keep what the engine relies on in
// the English ones: every number, the value places, the placeholders, the
// link's markup, the line breaks that join texts, and one access key where
// English has one; and a project's [[languages]] take the texts of their own
// language.
#include <gtest/gtest.h>

#include <string>

#include <toml++/toml.h>

#include "DefaultTexts.h"
#include "DocumentFile.h"
#include "ProjectScript.h"
#include "ProjectText.h"
#include "payload/Settings.h"

namespace tv {
namespace {

// Holds the built-in language tables against the English one text by text, then checks how a
// language is found and how a project's language table is filled. The small string helpers reduce
// a text to the marks that must agree, so a translation may differ in wording but not in form. The
// last test goes the whole way from TOML through LoadScriptSettings into Settings, with the
// new-project defaults set first. The counting helper skips past each match, so matches do not
// overlap, and it needs a non-empty mark: an empty one would keep it at the same place forever.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(DefaultTexts, EveryLanguageKeepsTheFormOfTheEnglishTexts) {
  const std::span<const DefaultText> english = DefaultEnglishTexts();
  ASSERT_GE(DefaultLanguages().size(), 9u);
  for (const DefaultLanguage& language : DefaultLanguages()) {
    SCOPED_TRACE(language.code);
    // Both tables are indexed by the same i below, so a shorter language table has to end the test
    // here, before it is read past its end.
    ASSERT_EQ(language.texts.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i) {
      const std::string en = english[i].text;
      const std::string own = language.texts[i].text;
      SCOPED_TRACE("text " + std::to_string(i) + ": " + own);
      EXPECT_EQ(language.texts[i].number, english[i].number);
      // A text left empty in English must be empty in the other language too, and the reverse.
      EXPECT_EQ(own.empty(), en.empty());
      for (const char* mark : {"%s", "%d", "<product>", "<a>", "</a>", "\r\n"}) {
        EXPECT_EQ(Count(own, mark), Count(en, mark)) << mark;
      }
      EXPECT_EQ(StartsWith(own, "\r\n\r\n"), StartsWith(en, "\r\n\r\n"));
      EXPECT_EQ(EndsWith(own, "\r\n"), EndsWith(en, "\r\n"));
      EXPECT_EQ(Count(own, "&"), Count(en, "&"));
      EXPECT_TRUE(IsValidUtf8(own));
    }
  }
}

TEST(DefaultTexts, LanguagesAreFoundByCodeAndName) {
  struct Case {
    const char* given;
    const char* code;  // null: none
  };
  const Case cases[] = {{"English", "en"},
                        {"deutsch", "de"},
                        {"German", "de"},
                        {"Français", "fr"},
                        {"FRENCH", "fr"},
                        {"pt-br", "pt-BR"},
                        {"Português (Brasil)", "pt-BR"},
                        {"日本語", "ja"},
                        {"Polski", "pl"},
                        {"Klingon", nullptr},
                        {"", nullptr}};
  for (const Case& c : cases) {
    // One lookup takes the code, the language's own name and its English name, whatever the case
    // of ASCII letters: "deutsch" and "German" both give "de", and "pt-br" gives "pt-BR".
    const DefaultLanguage* found = DefaultLanguageNamed(c.given);
    if (c.code == nullptr) {
      EXPECT_EQ(found, nullptr) << c.given;
    } else {
      ASSERT_NE(found, nullptr) << c.given;
      EXPECT_STREQ(found->code, c.code) << c.given;
    }
  }
}

std::string Text(const Settings& s, int number, int language) {
  // The text number is the first index and the language the second, in the order of the project's
  // [[languages]] entries.
  return Utf8FromWide(s.Languages.Texts[number][language]);
}

TEST(DefaultTexts, EachProjectLanguageIsFilledFromItsOwnTexts) {
  const std::string project = R"(
[[languages]]
name = "English"

[[languages]]
name = "Deutsch"
texts = { 1 = "Hallo" }

[[languages]]
default_texts = "ja"
name = "Nihongo"

[[languages]]
name = "Klingon"
)";
  const std::string fileName = "p.toml";
  toml::parse_result parsed = toml::parse(project, fileName);
  ASSERT_TRUE(parsed) << parsed.error().description();
  Settings s;
  SetNewProjectDefaults(s);
  std::string error;
  ASSERT_TRUE(LoadScriptSettings(parsed.table(), fileName, s, error)) << error;
  ASSERT_EQ(s.Languages.Names.Count(), 4);
  EXPECT_EQ(Text(s, 48, 0), "&Next >");
  EXPECT_EQ(Text(s, 48, 1), "&Weiter >");
  EXPECT_EQ(Text(s, 1, 1), "Hallo");  // the project's own text stays
  // The name "Nihongo" selects nothing here; default_texts = "ja" decides which built-in texts are
  // used.
  EXPECT_EQ(Text(s, 48, 2), "次へ(&N) >");
  // A language name without built-in texts is no error and gets the English ones.
  EXPECT_EQ(Text(s, 48, 3), "&Next >");

  const std::string unknownText = "[[languages]]\nname = \"X\"\ndefault_texts = \"xx\"\n";
  toml::parse_result unknown = toml::parse(unknownText, fileName);
  ASSERT_TRUE(unknown);
  Settings t;
  SetNewProjectDefaults(t);
  // An unknown code in default_texts is refused, unlike an unknown name, and the error has to name
  // the key.
  EXPECT_FALSE(LoadScriptSettings(unknown.table(), fileName, t, error));
  EXPECT_NE(error.find("default_texts"), std::string::npos) << error;
}

}  // namespace
}  // namespace tv
