// The corruption report's text when the language table gives one (text 13).
#pragma once

#include "lib/text/String.h"

namespace tv {

// Puts the code where the author's UTF-16 text has its first "%d"; "%%" stands
// for one '%'. Nothing else of the text is read as a format: it comes from the
// payload, which is exactly what is in doubt when this text is shown.
String FormatCorruptionText(const String& authorTextW, int code);

}  // namespace tv
