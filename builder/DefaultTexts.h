// The English language table a new project starts with: a text for every
// text number the engine and its uninstaller show.
#pragma once

#include <cstdint>
#include <span>

namespace tv {

struct DefaultText {
  int32_t number;
  const char* text;  // UTF-8
};

// In ascending number order, without gaps.
std::span<const DefaultText> DefaultEnglishTexts();
int32_t DefaultTextCount();

}  // namespace tv
