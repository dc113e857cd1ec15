// Decimal text to a double, correctly rounded (half to even), as strtod
// reads it: [sign] digits [. digits] [e|E [sign] digits], no leading spaces,
// no "inf", "nan" or hex forms. Text that holds no digit reads as 0. The
// engine's own, so that no C library reader of its own is linked in.
#pragma once

namespace tv {

double ParseDecimalNumber(const char* text);

}  // namespace tv
