// The language table as the engine keeps it: line endings normalised once.
#include <gtest/gtest.h>

#include "wizard/LanguageTable.h"

namespace tv {
namespace {

String Wide(const char16_t* text) { return String::Wide(reinterpret_cast<const WChar*>(text)); }

TEST(LanguageTexts, LineEndingsAreNormalisedInEveryTextOfEveryLanguage) {
  LanguageTable table;
  table.Names.Emplace(Wide(u"English"));
  table.Names.Emplace(Wide(u"Deutsch"));
  const char16_t* stored[][2] = {
      {u"One\nTwo", u"Eins\rZwei"},
      {u"Already\r\nright", u"Turned\n\rround"},
      {u"", u"\n"},
  };
  const char16_t* kept[][2] = {
      {u"One\r\nTwo", u"Eins\r\nZwei"},
      {u"Already\r\nright", u"Turned\r\nround"},
      {u"", u"\r\n"},
  };
  table.Texts.SetCount(3);
  for (int n = 0; n < 3; ++n) {
    for (int l = 0; l < 2; ++l) table.Texts[n].Emplace(Wide(stored[n][l]));
  }
  EXPECT_EQ(NormalizeLanguageTexts(table), 4);
  for (int n = 0; n < 3; ++n) {
    for (int l = 0; l < 2; ++l) {
      EXPECT_TRUE(LanguageText(table, n, l).EqualW(reinterpret_cast<const WChar*>(kept[n][l]))) << n << " " << l;
    }
  }
  // Once is enough: a second pass finds nothing to change.
  EXPECT_EQ(NormalizeLanguageTexts(table), 0);
  // A number or a language without an entry is an empty text.
  EXPECT_TRUE(LanguageText(table, 3, 0).IsEmpty());
  EXPECT_TRUE(LanguageText(table, 0, 2).IsEmpty());
  EXPECT_TRUE(LanguageText(table, -1, 0).IsEmpty());
  EXPECT_TRUE(IsLanguageOf(table, 1));
  EXPECT_FALSE(IsLanguageOf(table, 2));
  EXPECT_FALSE(IsLanguageOf(table, -1));
}

TEST(LanguageTexts, EnglishListedSecondIsCurrentAtStart) {
  LanguageTable table;
  table.Names.Emplace(Wide(u"Deutsch"));
  table.Names.Emplace(Wide(u"English"));
  EXPECT_EQ(DefaultLanguageIndex(table), 1);
  table.Names[1] = Wide(u"english");
  EXPECT_EQ(DefaultLanguageIndex(table), 0);
}

}  // namespace
}  // namespace tv
