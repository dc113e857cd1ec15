// Helpers shared by the text library tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lib/text/String.h"

namespace tvtest {

// UTF-16 text of a String as a std::u16string, for readable comparisons.
inline std::u16string U16(const tv::String& s) {
  std::u16string out;
  for (int32_t i = 0; i < s.Chars(); ++i) out += char16_t(s.AtW(i));
  return out;
}

inline tv::String W(const char16_t* text) {
  tv::String s;
  s.AssignW(reinterpret_cast<const tv::WChar*>(text));
  return s;
}

inline const tv::WChar* WP(const char16_t* text) { return reinterpret_cast<const tv::WChar*>(text); }

inline std::string Bytes(const tv::String& s) { return std::string(s.c_str(), size_t(s.Length())); }

}  // namespace tvtest

// Death tests start the test program again (on Windows through
// CreateProcess, which Wine runs as well); this switch can turn them off for
// a runner without child processes.
#ifndef TV_DEATH_TESTS
#define TV_DEATH_TESTS 1
#endif
