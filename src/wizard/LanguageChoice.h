// Choosing the current language: the language page calls this on each change
// of its selection. Windows only.
#pragma once

#include <cstdint>

#include "payload/Settings.h"
#include "wizard/BackgroundWindow.h"

namespace tv {

// Makes the language current at once (a number outside the table is
// ignored) and, unless script option 42 keeps the title, sets the background
// window's title to text 0 of the new language and repaints it.
void SetCurrentLanguage(Settings& settings, int32_t language, Background& background);

}  // namespace tv
