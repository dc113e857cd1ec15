/*
 * Converts text between 8-bit code pages, UTF-16 Strings and std::wstring. Utf16From and
 * EightBitFrom bind the shared converter to one code page, and the named functions chain them, so
 * 8-bit text becomes std::wstring by way of a UTF-16 String. Paths are a pair of their own:
 * EightBitPath writes the marker that WidePath looks for.
 */
#include "lib/text/WideText.h"

namespace tv {

namespace {

String Utf16From(const String& text, int codePage) {
  String out;
  ToUtf16(out, text.c_str(), text.Length(), codePage);
  return out;
}

String EightBitFrom(const WChar* text, int32_t chars, int codePage) {
  String out;
  FromUtf16(out, text, chars, codePage);
  return out;
}

bool IsAscii(const WChar* text, int32_t chars) {
  for (int32_t i = 0; i < chars; ++i)
    if (text[i] >= 0x80) return false;
  return true;
}

}  // namespace

std::wstring WideFromUtf16(const String& textW) {
  const WChar* units = textW.w_str();
  return std::wstring(units, units + textW.Chars());
}

std::wstring WideFromUtf16(const WChar* textW) {
  if (!textW) return {};
  return std::wstring(textW, textW + WLength(textW));
}

String Utf16FromWide(std::wstring_view text) {
  if constexpr (sizeof(wchar_t) == sizeof(WChar)) {
    // The units are copied as one block; the length must fit in int32_t.
    return String::Wide(reinterpret_cast<const WChar*>(text.data()), static_cast<int32_t>(text.size()));
  } else {
    String out;
    // The cast keeps one UTF-16 unit per wchar_t, so U+1F600 must already arrive as the pair D83D
    // DE00.
    for (const wchar_t unit : text) out.AppendW(static_cast<WChar>(unit));
    return out;
  }
}

std::wstring WideFromCp1252(const String& text) { return WideFromUtf16(Utf16FromCp1252(text)); }
std::wstring WideFromAnsi(const String& text) { return WideFromUtf16(Utf16FromAnsi(text)); }
std::wstring WideFromAnsi(std::string_view text) {
  String wide;
  ToUtf16(wide, text.data(), static_cast<int32_t>(text.size()), kCodePageAnsi);
  return WideFromUtf16(wide);
}
std::wstring WideFromUtf8(const String& text) { return WideFromUtf16(Utf16FromUtf8(text)); }

String Utf16FromCp1252(const String& text) { return Utf16From(text, kCodePageWindows1252); }
String Utf16FromAnsi(const String& text) { return Utf16From(text, kCodePageAnsi); }
String Utf16FromUtf8(const String& text) { return Utf16From(text, kCodePageUtf8); }

String Cp1252FromWide(std::wstring_view text) { return Cp1252FromUtf16(Utf16FromWide(text)); }
String AnsiFromWide(std::wstring_view text) { return AnsiFromUtf16(Utf16FromWide(text)); }
String Utf8FromWide(std::wstring_view text) { return Utf8FromUtf16(Utf16FromWide(text)); }

String Cp1252FromUtf16(const String& textW) { return EightBitFrom(textW.w_str(), textW.Chars(), kCodePageWindows1252); }
String AnsiFromUtf16(const String& textW) { return EightBitFrom(textW.w_str(), textW.Chars(), kCodePageAnsi); }
String Utf8FromUtf16(const String& textW) { return EightBitFrom(textW.w_str(), textW.Chars(), kCodePageUtf8); }

String Utf16FromAscii(const char* ascii) {
  String out;
  // Without the unsigned step a byte such as 0xE9 would become 0xFFE9 where char is signed. A null
  // pointer gives empty text.
  for (const char* p = ascii; p && *p; ++p) out.AppendW(WChar(static_cast<unsigned char>(*p)));
  return out;
}

String WidePath(const char* path) {
  String out;
  if (!path || !*path) return out;
  if (path[0] == kUtf8PathMarker) {
    ToUtf16(out, path + 1, kWholeText, kCodePageUtf8);
  } else {
    ToUtf16(out, path, kWholeText, kCodePageAnsi);
  }
  return out;
}

String EightBitPath(const WChar* path, int32_t chars, int codePage) {
  String out;
  if (!path) return out;
  // The real length must be known before the test below and the loops use it.
  if (chars == kWholeText) chars = WLength(path);
  if (chars <= 0) return out;
  if (IsAscii(path, chars)) {
    out.SetLength(chars);
    for (int32_t i = 0; i < chars; ++i) out.Buffer()[i] = static_cast<char>(path[i]);
    return out;
  }
  if (codePage != kNoPathCodePage) {
    String back;
    // A path is kept in the code page only if converting it back gives the same units. With code
    // page 1252, C:\Zürich passes, while C:\Ω comes back changed and takes the UTF-8 form.
    if (FromUtf16(out, path, chars, codePage, "?") && ToUtf16(back, out.c_str(), out.Length(), codePage) &&
        back.EqualW(path, chars)) {
      return out;
    }
  }
  String utf8;
  FromUtf16(utf8, path, chars, kCodePageUtf8);
  // A failed round trip leaves its text in out, which would otherwise stand before the marker.
  out.Clear();
  out.Append(kUtf8PathMarker);
  out.Append(utf8);
  return out;
}

}  // namespace tv
