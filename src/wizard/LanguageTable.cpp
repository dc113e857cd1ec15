/*
 * Rewrites the table's texts in place and checks language numbers against the count of names, so 0
 * can be valid but the count itself cannot.
 */
#include "wizard/LanguageTable.h"

namespace tv {

int32_t NormalizeLanguageTexts(LanguageTable& table) {
  int32_t changed = 0;
  for (int32_t n = 0; n < table.Texts.Count(); ++n) {
    Array& row = table.Texts[n];
    for (int32_t i = 0; i < row.Count(); ++i) {
      if (row[i].NormalizeLineEndingsW() != 0) ++changed;
    }
  }
  return changed;
}

bool IsLanguageOf(const LanguageTable& table, int32_t language) {
  return language >= 0 && language < table.Names.Count();
}

}  // namespace tv
