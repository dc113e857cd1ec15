// The language tables a project starts with: a text for every text number
// the engine and its uninstaller show, in English and in the languages below,
// chosen for each of a project's [[languages]] by its name or code.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tv {

struct DefaultText {
  int32_t number;
  const char* text;  // UTF-8
};

// In ascending number order, without gaps.
std::span<const DefaultText> DefaultEnglishTexts();
int32_t DefaultTextCount();

struct DefaultLanguage {
  const char* code;      // "de", "pt-BR"
  const char* names[3];  // the names a project may give it, its own first; unused ones null
  std::span<const DefaultText> texts;
};
// English first.
std::span<const DefaultLanguage> DefaultLanguages();
// By code or by one of its names (ASCII case ignored); null for none.
const DefaultLanguage* DefaultLanguageNamed(std::string_view nameOrCode);

}  // namespace tv
