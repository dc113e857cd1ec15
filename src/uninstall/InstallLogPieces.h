// A list of 8-bit texts given to one append: literals and Strings alike.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "lib/text/String.h"

namespace tv {

struct TextPiece {
  TextPiece(const char* text) : data(text ? text : ""), length(static_cast<int32_t>(std::strlen(data))) {}  // NOLINT
  TextPiece(const String& text) : data(text.c_str()), length(text.Length()) {}                              // NOLINT
  const char* data;
  int32_t length;
};

// Appends every piece to out, in order, in one growth step.
void AppendPieces(String& out, std::initializer_list<TextPiece> pieces);

}  // namespace tv
