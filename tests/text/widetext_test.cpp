// The named conversions: each takes its text from the code page its name
// gives and never from another, on the host's tables and under Wine alike.
#include "lib/text/WideText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tv::String;

std::string Bytes(const String& text) { return std::string(text.c_str(), static_cast<size_t>(text.Length())); }

struct NamedCase {
  const char* name;
  std::string eightBit;  // in the code page the conversion names
  std::wstring wide;
};

TEST(WideText, EachConversionReadsItsOwnCodePage) {
  // U+20AC is 0x80 in code page 1252 and three bytes in UTF-8: a conversion
  // that reads the wrong code page gives another text.
  const NamedCase cp1252{"cp1252", "Caf\xE9 \x80", L"Caf\u00E9 \u20AC"};
  EXPECT_EQ(tv::WideFromCp1252(String(cp1252.eightBit.c_str())), cp1252.wide);
  EXPECT_EQ(Bytes(tv::Cp1252FromWide(cp1252.wide)), cp1252.eightBit);
  EXPECT_EQ(tv::WideFromUtf16(tv::Utf16FromCp1252(String(cp1252.eightBit.c_str()))), cp1252.wide);

  const NamedCase utf8{"utf8", "Caf\xC3\xA9 \xE2\x82\xAC", L"Caf\u00E9 \u20AC"};
  EXPECT_EQ(tv::WideFromUtf8(String(utf8.eightBit.c_str())), utf8.wide);
  EXPECT_EQ(Bytes(tv::Utf8FromWide(utf8.wide)), utf8.eightBit);
  EXPECT_EQ(Bytes(tv::Utf8FromUtf16(tv::Utf16FromWide(utf8.wide))), utf8.eightBit);
}

TEST(WideText, Utf16FormsKeepEveryUnit) {
  // A surrogate pair and an embedded zero survive the trip both ways.
  const std::wstring text{L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'\0', L'z'};
  const String textW = tv::Utf16FromWide(text);
  EXPECT_EQ(textW.Chars(), 5);
  EXPECT_EQ(tv::WideFromUtf16(textW), text);
  EXPECT_EQ(tv::WideFromUtf16(static_cast<const tv::WChar*>(nullptr)), std::wstring());
  EXPECT_EQ(tv::WideFromUtf16(String()), std::wstring());
}

TEST(WideText, AsciiNeedsNoCodePage) {
  EXPECT_EQ(tv::WideFromUtf16(tv::Utf16FromAscii("SOFTWARE\\Classes")), L"SOFTWARE\\Classes");
  EXPECT_EQ(tv::Utf16FromAscii("").Chars(), 0);
}

TEST(WideText, PathsOutsideTheCodePageTakeTheMarkedForm) {
  const String wide = tv::Utf16FromWide(L"C:\\\u4E2D\\a.txt");
  const String eightBit = tv::EightBitPathOf(wide, tv::kCodePageWindows1252);
  ASSERT_TRUE(tv::IsMarkedPath(eightBit.c_str()));
  EXPECT_EQ(Bytes(eightBit), "|C:\\\xE4\xB8\xAD\\a.txt");
  EXPECT_EQ(tv::WideFromUtf16(tv::WidePath(eightBit)), L"C:\\\u4E2D\\a.txt");
  // A path the code page holds stays unmarked.
  EXPECT_EQ(Bytes(tv::EightBitPathOf(tv::Utf16FromWide(L"C:\\Caf\u00E9"), tv::kCodePageWindows1252)), "C:\\Caf\xE9");
}

}  // namespace
