// The one set of text conversions. A String holds 8-bit text in one of three
// code pages or UTF-16 (the W family), and nothing in the type says which, so
// every conversion names its source and its result:
//   Cp1252   the script's texts (code page 1252 whatever the system's)
//   Ansi     the system's ANSI code page: command line, system names
//   Utf8     UTF-8
//   Utf16    a String of the W family
//   Wide     std::wstring, the form of the portable deciders and the system calls
// and 8-bit paths have a form of their own: ANSI, or the UTF-8 path marker '|'
// followed by UTF-8 where ANSI would lose a character.
//
// On the host std::wstring holds the same UTF-16 units one per wchar_t.
#pragma once

#include <string>
#include <string_view>

#include "lib/text/CodePage.h"
#include "lib/text/String.h"

namespace tv {

// UTF-16 in both forms, unit for unit.
std::wstring WideFromUtf16(const String& textW);
std::wstring WideFromUtf16(const WChar* textW);  // terminated; null gives empty text
String Utf16FromWide(std::wstring_view text);

// 8-bit text to UTF-16. A text the code page cannot convert gives empty text.
std::wstring WideFromCp1252(const String& text);
std::wstring WideFromAnsi(const String& text);
std::wstring WideFromAnsi(std::string_view text);
std::wstring WideFromUtf8(const String& text);
String Utf16FromCp1252(const String& text);
String Utf16FromAnsi(const String& text);
String Utf16FromUtf8(const String& text);

// UTF-16 to 8-bit text; a character the code page lacks becomes '?' (UTF-8
// loses none).
String Cp1252FromWide(std::wstring_view text);
String AnsiFromWide(std::wstring_view text);
String Utf8FromWide(std::wstring_view text);
String Cp1252FromUtf16(const String& textW);
String AnsiFromUtf16(const String& textW);
String Utf8FromUtf16(const String& textW);

// ASCII text as UTF-16, without a code page (names and literals of our own).
String Utf16FromAscii(const char* ascii);

#ifdef _WIN32
// A UTF-16 String as the system's calls take it; valid while the String is.
inline const wchar_t* WideChars(const String& textW) { return reinterpret_cast<const wchar_t*>(textW.w_str()); }
#endif

// The 8-bit form of paths: ASCII paths unchanged, other paths in the asked
// code page when they survive it, else '|' and their UTF-8 text, so no
// character is ever lost.
inline constexpr char kUtf8PathMarker = '|';
// "No code page asked for": non-ASCII paths always take the UTF-8 form.
inline constexpr int kNoPathCodePage = 0;

inline bool IsMarkedPath(const char* path) { return path && path[0] == kUtf8PathMarker; }

// The UTF-16 path (a String of the UTF-16 family) of an 8-bit path.
String WidePath(const char* path);
inline String WidePath(const String& path) { return WidePath(path.c_str()); }

// The 8-bit form of a UTF-16 path of `chars` characters.
String EightBitPath(const WChar* path, int32_t chars = kWholeText, int codePage = kNoPathCodePage);
inline String EightBitPathOf(const String& widePath, int codePage = kNoPathCodePage) {
  return EightBitPath(widePath.w_str(), widePath.Chars(), codePage);
}

}  // namespace tv
