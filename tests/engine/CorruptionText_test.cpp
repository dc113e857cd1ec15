// The author's corruption text comes from the payload that has just been found
// corrupt; only its "%d" may be filled.
#include "engine/CorruptionText.h"

#include <gtest/gtest.h>

#include "lib/text/WideText.h"

namespace tv {
namespace {

struct TextCase {
  const wchar_t* text;
  int code;
  const wchar_t* expected;
};

class CorruptionTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CorruptionTextTest, FillsCodeOnly) {
  EXPECT_EQ(WideFromUtf16(FormatCorruptionText(Utf16FromWide(GetParam().text), GetParam().code)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptionTextTest,
    ::testing::Values(TextCase{L"Beschädigt.\r\n\r\nFehlercode: %d", 25, L"Beschädigt.\r\n\r\nFehlercode: 25"},
                      TextCase{L"No code here", 20, L"No code here"}, TextCase{L"%d and %d", 43, L"43 and %d"},
                      TextCase{L"100%% broken (%d)", 9, L"100% broken (9)"},
                      // Other conversions stay as written instead of reading
                      // arguments that are not there.
                      TextCase{L"%s%n%x: %d", 22, L"%s%n%x: 22"}, TextCase{L"ends with %", 1, L"ends with %"},
                      TextCase{L"", 5, L""}));

}  // namespace
}  // namespace tv
