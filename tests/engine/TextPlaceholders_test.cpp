// Every text the user sees goes through the placeholders; a missed or doubled
// replacement shows "<product>" or garbles a name.
#include "engine/TextPlaceholders.h"

#include <gtest/gtest.h>

#include "lib/text/WideText.h"

namespace tv {
namespace {

struct PlaceholderCase {
  const wchar_t* text;
  const wchar_t* description;
  const wchar_t* expected;
};

class TextPlaceholdersTest : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(TextPlaceholdersTest, Replaces) {
  TextPlaceholders values{Utf16FromWide(L"Acme <os> Tools"), Utf16FromWide(GetParam().description),
                          Utf16FromWide(L"Windows 10 Pro x64")};
  EXPECT_EQ(WideFromUtf16(ReplaceTextPlaceholders(Utf16FromWide(GetParam().text), values)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPlaceholdersTest,
    ::testing::Values(PlaceholderCase{L"<product> has been installed.", L"", L"Acme <os> Tools has been installed."},
                      PlaceholderCase{L"<product> and <product>", L"", L"Acme <os> Tools and Acme <os> Tools"},
                      // Without a description the product name stands in.
                      PlaceholderCase{L"About <description>", L"", L"About Acme <os> Tools"},
                      PlaceholderCase{L"About <description>", L"Tools for <product>", L"About Tools for <product>"},
                      PlaceholderCase{L"Needs <os> or later", L"", L"Needs Windows 10 Pro x64 or later"},
                      PlaceholderCase{L"<Product> <prod <os", L"", L"<Product> <prod <os"},
                      PlaceholderCase{L"", L"", L""}));

}  // namespace
}  // namespace tv
