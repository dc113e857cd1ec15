// The value variant's conversions and the multi-string byte layout.
#include <gtest/gtest.h>

#include <string>

#include "lib/registry/RegistryValue.h"

namespace tv {
namespace {

// Tests how string lists are packed into multi-string bytes and read back, and how a RegistryValue
// converts to numbers, text and lists. Items builds the input lists, while Text and Dword fill a
// value's fields directly, so the conversions run without a real registry. Bytes copies by
// Length() instead of stopping at the first zero, because the layouts compared here have zeros
// inside them.
std::string Bytes(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }

Array Items(std::initializer_list<const char*> items) {
  Array out;
  for (const char* item : items) out.Append(item);
  return out;
}

TEST(MultiString, EightBitBytesExact) {
  // Each item takes its characters and a zero, and one more zero ends the list: 2 + 2 + 1 = 5. The
  // explicit count is needed because a plain literal would be cut at its first zero.
  EXPECT_EQ(Bytes(ToMultiString(Items({"a", "b"}), false)), std::string("a\0b\0\0", 5));
  EXPECT_EQ(Bytes(ToMultiString(Items({"a", "b"}), true)), std::string("\"a\"\0\"b\"\0\0", 9));
  // An empty list is the end mark alone.
  EXPECT_EQ(Bytes(ToMultiString(Items({}), false)), std::string("\0", 1));
}

TEST(MultiString, WideBytesExact) {
  Array wide;
  wide.AppendW(TV_W("a"));
  wide.AppendW(TV_W("b"));
  EXPECT_EQ(Bytes(ToMultiStringW(wide, false)), std::string("a\0\0\0b\0\0\0\0\0", 10));
  // Quoted, each item is three characters and a zero, 8 bytes in UTF-16; two items and the 2-byte
  // end mark make 18.
  EXPECT_EQ(Bytes(ToMultiStringW(wide, true)), std::string("\"\0a\0\"\0\0\0\"\0b\0\"\0\0\0\0\0", 18));
}

TEST(MultiString, ReadBackWithAndWithoutQuotes) {
  // Packed without added quotes, so every quote in the data belongs to an item; unquoting may
  // remove only a pair that encloses the whole item.
  String data = ToMultiString(Items({"one", "\"two words\"", "\"", "x\"y\""}), false);
  Array plain, unquoted;
  FromMultiString(data, plain, false);
  FromMultiString(data, unquoted, true);
  ASSERT_EQ(plain.Count(), 4);
  EXPECT_STREQ(plain[1].c_str(), "\"two words\"");
  ASSERT_EQ(unquoted.Count(), 4);
  EXPECT_STREQ(unquoted[0].c_str(), "one");
  EXPECT_STREQ(unquoted[1].c_str(), "two words");
  EXPECT_STREQ(unquoted[2].c_str(), "\"");      // a lone quote is no pair
  EXPECT_STREQ(unquoted[3].c_str(), "x\"y\"");  // not enclosing
}

TEST(MultiString, EndsAtTheEmptyItemAndAtTheEndOfData) {
  Array items;
  // The second zero after "a" is an empty item and ends the list, so "b" is not read.
  FromMultiString(String("a\0\0b\0\0", 6), items, false);
  ASSERT_EQ(items.Count(), 1);
  // The count of 2 also shows that the output array is emptied first; appending to the earlier "a"
  // would give 3.
  FromMultiString(String("a\0b", 3), items, false);  // no terminator at all
  ASSERT_EQ(items.Count(), 2);
  EXPECT_STREQ(items[1].c_str(), "b");
}

RegistryValue Text(const char* text, uint32_t type = kRegString) {
  RegistryValue v;
  v.type = type;
  v.data = text;
  return v;
}

RegistryValue Dword(uint32_t n) {
  RegistryValue v;
  v.type = kRegDword;
  v.number = n;
  return v;
}

TEST(RegistryValue, Conversions) {
  EXPECT_EQ(Dword(42).ToInteger(-1), 42);
  // The 32 bits are read as signed, so all ones is -1, in the text form too.
  EXPECT_EQ(Dword(0xFFFFFFFF).ToInteger(0), -1);
  EXPECT_STREQ(Dword(0xFFFFFFFF).ToText().c_str(), "-1");
  EXPECT_DOUBLE_EQ(Dword(7).ToDouble(0), 7.0);
  // Blanks around the number are ignored and reading stops at the first character that is no
  // digit. The argument is the fallback, returned when there is no number, as for the empty text
  // below.
  EXPECT_EQ(Text(" 123 ").ToInteger(-1), 123);
  EXPECT_EQ(Text("-8abc").ToInteger(-1), -8);
  EXPECT_EQ(Text("").ToInteger(-1), -1);
  EXPECT_DOUBLE_EQ(Text("2.5").ToDouble(-1), 2.5);
  EXPECT_EQ(Text("5", kRegBinary).ToInteger(-1), -1);  // bytes are no number
  EXPECT_EQ(RegistryValue().ToInteger(9), 9);
  // Environment names stay unexpanded in the text.
  EXPECT_STREQ(Text("%WINDIR%", kRegExpandString).ToText().c_str(), "%WINDIR%");
  EXPECT_TRUE(Text("abc").ToTextW().EqualW(TV_W("abc")));

  RegistryValue multi;
  multi.type = kRegMultiString;
  multi.data = ToMultiString(Items({"x", "y"}), false);
  // CR LF goes between the items, with none after the last.
  EXPECT_STREQ(multi.ToText().c_str(), "x\r\ny");
  Array list;
  EXPECT_TRUE(multi.ToList(list));
  EXPECT_EQ(list.Count(), 2);
  // A value of another type is refused, and the two items left from the call before are cleared.
  EXPECT_FALSE(Text("x").ToList(list));
  EXPECT_EQ(list.Count(), 0);
}

TEST(RegistryValue, WideDataConvertToEightBit) {
  RegistryValue v;
  v.type = kRegString;
  v.wide = true;
  v.data = String::Wide(TV_W("caf\u00E9"));
  // The accented letter is one UTF-16 unit and becomes the single byte E9.
  EXPECT_STREQ(v.ToText().c_str(), "caf\xE9");

  RegistryValue multi;
  multi.type = kRegMultiString;
  multi.wide = true;
  Array wide;
  wide.AppendW(TV_W("\"p q\""));
  wide.AppendW(TV_W("r"));
  multi.data = ToMultiStringW(wide, false);
  Array items;
  ASSERT_TRUE(multi.ToList(items, true));
  ASSERT_EQ(items.Count(), 2);
  EXPECT_STREQ(items[0].c_str(), "p q");
  // Without the second argument the enclosing quotes stay, unlike in the call above.
  ASSERT_TRUE(multi.ToListW(items));
  EXPECT_TRUE(items[0].EqualW(TV_W("\"p q\"")));
}

TEST(RegistryValue, RequiredKeyMessage) {
  // The key and value name are joined as they are, so the key must bring its own trailing
  // backslash.
  String m = RequiredKeyMessage("Product", String("HKEY_LOCAL_MACHINE\\SOFTWARE\\X\\"), String("Path"));
  EXPECT_STREQ(m.c_str(),
               "The following registry key is required by Product, but is invalid or does not exist:\n\n"
               "HKEY_LOCAL_MACHINE\\SOFTWARE\\X\\Path\n\nIf you have tried moving this program to a different "
               "computer by copying files, this will not work.  This program must be reinstalled.");
}

}  // namespace
}  // namespace tv
