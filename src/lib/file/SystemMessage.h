// The system's own wording of an error code, for the file layer's texts.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// 8-bit text (ANSI code page) without the trailing line break; "Error %u"
// when the system has no text for the code.
String FileSystemErrorText(uint32_t error);

}  // namespace tv
