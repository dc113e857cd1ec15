// Conversion between 8-bit text in a code page and UTF-16.
//
// Windows converts through MultiByteToWideChar / WideCharToMultiByte. The
// host build carries its own tables for code page 1252 (also the ANSI code
// page there), UTF-8 and UTF-16, giving the same results for them; other code
// pages fail on the host.
#pragma once

#include <cstdint>

#include "lib/text/Chars.h"

namespace tv {

class String;

inline constexpr int kCodePageAnsi = -1;  // the system's ANSI code page
inline constexpr int kCodePageWindows1252 = 1252;
inline constexpr int kCodePageUtf16LE = 1200;
inline constexpr int kCodePageUtf16BE = 1201;
inline constexpr int kCodePageUtf7 = 65000;
inline constexpr int kCodePageUtf8 = 65001;

// 8-bit text of `length` bytes (kWholeText: up to the terminator) to UTF-16
// in `out` (a String in the UTF-16 family). Empty input: empty out, true.
// 1200 copies the bytes (already UTF-16 LE), 1201 copies and swaps each byte
// pair. Other code pages convert with precomposed characters, retrying
// without flags when the system rejects the flag for that code page. On
// failure out is emptied and the result is false.
bool ToUtf16(String& out, const char* text, int32_t length, int codePage);

// UTF-16 text of `chars` characters (kWholeText: up to the terminator) to
// 8-bit text in `out`. 1200 copies the UTF-16 bytes. UTF-7 and UTF-8 use no
// flags and no replacement. Other code pages compose characters (optionally
// dropping non-spacing marks that do not compose) and write the replacement
// character (the first byte of `replacement`; null or "" mean "?") for each
// UTF-16 unit without an equivalent, retrying without flags when the system
// rejects them. 1201 gives UTF-16 big-endian bytes. On failure out is emptied
// and the result is false.
bool FromUtf16(String& out, const WChar* text, int32_t chars, int codePage, const char* replacement = "?",
               bool dropNonSpacingMarks = false);

// Convenience forms over a String.
String ToUtf16(const String& text, int codePage);
String FromUtf16(const String& wideText, int codePage, const char* replacement = "?");

// The ANSI code page of the system (1252 on the host).
int AnsiCodePage();

}  // namespace tv
