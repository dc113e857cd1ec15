// The language table as the engine keeps it: every text normalised once when
// it is read, so that a text typed with bare line feeds shows its line
// breaks in the system's controls and message boxes.
#pragma once

#include <cstdint>

#include "payload/Settings.h"

namespace tv {

// Normalises the line endings of every text (lone LF and lone CR become
// CR LF, LF CR is turned round into CR LF); returns how many texts changed.
// The builder's dump reads the table unnormalised, so the script's texts
// come back exactly as written.
int32_t NormalizeLanguageTexts(LanguageTable& table);

// Whether a language number names a language of the table.
bool IsLanguageOf(const LanguageTable& table, int32_t language);

}  // namespace tv
