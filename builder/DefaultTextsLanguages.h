// The built-in texts of each language, one table per language in a file of
// its own, every table holding every text number in order.
#pragma once

#include <cstddef>

#include "DefaultTexts.h"

namespace tv {

inline constexpr std::size_t kDefaultTextRows = 107;

extern const DefaultText kGermanTexts[kDefaultTextRows];
extern const DefaultText kFrenchTexts[kDefaultTextRows];
extern const DefaultText kSpanishTexts[kDefaultTextRows];
extern const DefaultText kItalianTexts[kDefaultTextRows];
extern const DefaultText kDutchTexts[kDefaultTextRows];
extern const DefaultText kPortugueseBrazilTexts[kDefaultTextRows];
extern const DefaultText kPolishTexts[kDefaultTextRows];
extern const DefaultText kJapaneseTexts[kDefaultTextRows];

}  // namespace tv
