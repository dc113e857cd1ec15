// The library's printf-style formatter, so that the engine carries no C
// library formatter of its own: C99 conversions (d i u o x X c s p n % e E f
// F g G) with their flags, width and precision (* included) and the sizes hh
// h l ll z j t L and I64, written as mingw-w64's C99 stdio writes them.
// Floating-point numbers are converted exactly and rounded half to even, as
// glibc and mingw-w64 do; "nan" carries no sign, and %p without a width or
// precision is eight (sixteen) lower-case hex digits, as on mingw-w64. %a,
// %A and anything else unknown is copied as it stands, %n writes nothing.
// Widths and precisions above 100,000 count as 100,000.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "lib/text/Printf.h"

namespace tv {

// As vsnprintf: at most size - 1 characters and a terminator (nothing when
// size is 0); returns the length of the whole text.
int FormatIntoV(char* out, size_t size, const char* format, va_list args);
int FormatInto(char* out, size_t size, const char* format, ...) TV_PRINTF(3, 4);

}  // namespace tv
