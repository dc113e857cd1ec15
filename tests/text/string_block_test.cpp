// The storage rules of String: null data when empty, the shared empty block,
// the 16-bit terminator, the slack and growth figures.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "lib/text/Memory.h"
#include "lib/text/String.h"

using tv::String;
using tvtest::Bytes;

namespace {

// Two zero bytes must follow the text so that it can be read as 8-bit or as UTF-16, hence a
// capacity of at least length + 2. A failed ASSERT leaves only this helper, not the calling test.
void ExpectTerminated(const String& s) {
  ASSERT_NE(s.RawData(), nullptr);
  EXPECT_EQ(s.c_str()[s.Length()], 0);
  EXPECT_EQ(s.c_str()[s.Length() + 1], 0);
  EXPECT_GE(s.Capacity(), s.Length() + 2);
}

// An empty string has no block, yet both readers must return a pointer to a terminated text, so
// callers need no null check.
TEST(StringBlock, EmptyStringOwnsNothingAndReadsAsEmptyText) {
  String s;
  EXPECT_EQ(s.RawData(), nullptr);
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.Capacity(), 0);
  ASSERT_NE(s.c_str(), nullptr);
  ASSERT_NE(s.w_str(), nullptr);
  EXPECT_EQ(s.c_str()[0], 0);
  EXPECT_EQ(s.w_str()[0], 0);
  // Both readers share one static block of eight zero bytes.
  EXPECT_EQ(reinterpret_cast<const char*>(s.w_str()), s.c_str() + 4);
  EXPECT_EQ(String().c_str(), s.c_str());
  EXPECT_EQ(std::memcmp(String::EmptyBlock(), "\0\0\0\0\0\0\0\0", 8), 0);
}

// A length of zero or below gives the block back instead of keeping it for reuse, and assigning
// empty text ends in the same state. A later append has to start from a null pointer.
TEST(StringBlock, SettingLengthZeroFreesAndAppendAllocatesAnew) {
  String s("hello");
  s.SetLength(0);
  EXPECT_EQ(s.RawData(), nullptr);
  EXPECT_EQ(s.Capacity(), 0);
  s.SetLength(-5);
  EXPECT_EQ(s.RawData(), nullptr);
  s.Append("x");
  EXPECT_EQ(Bytes(s), "x");
  ExpectTerminated(s);
  s.Assign("");
  EXPECT_EQ(s.RawData(), nullptr);
}

// Shared by two suites with different growth rules: SetLength adds a small slack, while assigning
// text roughly doubles the size.
struct CapacityCase {
  int32_t length;
  int32_t capacity;
};

class SetLengthCapacity : public ::testing::TestWithParam<CapacityCase> {};

// The capacity is n + slack(n). Length 63 gives 63 + 2 = 65, and 64 crosses the first step to 64 +
// 40 = 104. The rows sit on both sides of each step.
TEST_P(SetLengthCapacity, OnEmptyString) {
  String s;
  s.SetLength(GetParam().length);
  EXPECT_EQ(s.Length(), GetParam().length);
  EXPECT_EQ(s.Capacity(), GetParam().capacity);
  ExpectTerminated(s);
}

// slack(n): 2 below 64, 40 below 16,384, 1,024 from there.
INSTANTIATE_TEST_SUITE_P(Figures, SetLengthCapacity,
                         ::testing::Values(CapacityCase{1, 3}, CapacityCase{63, 65}, CapacityCase{64, 104},
                                           CapacityCase{16383, 16423}, CapacityCase{16384, 17408}));

class InsertCapacity : public ::testing::TestWithParam<CapacityCase> {};

// Assigning to an empty string takes the growth path of an insertion. For 63 bytes it is 63 + (63
// + 14) = 140, for 128 it is 128 + (128 + 48) = 304.
TEST_P(InsertCapacity, AssignToEmptyString) {
  // The text has the exact length of the row, since one byte more or less at a step changes the
  // figure.
  std::string text(size_t(GetParam().length), 'q');
  String s;
  s.Assign(text.data(), int32_t(text.size()));
  EXPECT_EQ(s.Capacity(), GetParam().capacity);
  EXPECT_EQ(Bytes(s), text);
  ExpectTerminated(s);
}

// n + max(2, n + extra(n)): extra 14 below 128, 48 to 4,095, 96 below 16,384,
// 2,048 from there.
INSTANTIATE_TEST_SUITE_P(Figures, InsertCapacity,
                         ::testing::Values(CapacityCase{63, 140}, CapacityCase{127, 268}, CapacityCase{128, 304},
                                           CapacityCase{4095, 8238}, CapacityCase{4096, 8288},
                                           CapacityCase{16384, 34816}));

TEST(StringBlock, SetLengthKeepsBlockUntilOverOneKilobyteIdle) {
  String s;
  s.SetLength(2000);  // capacity 2040
  ASSERT_EQ(s.Capacity(), 2040);
  s.SetLength(1016);  // 1,024 idle: kept
  EXPECT_EQ(s.Capacity(), 2040);
  s.SetLength(1015);  // 1,025 idle: shrunk to n + 40
  EXPECT_EQ(s.Capacity(), 1055);
  // 1,053 + 2 fills the 1,055 bytes exactly. One more byte needs 1,056, so a new block of 1,054 +
  // 40 is taken.
  s.SetLength(1053);  // still fits with its terminator
  EXPECT_EQ(s.Capacity(), 1055);
  s.SetLength(1054);  // terminator no longer fits
  EXPECT_EQ(s.Capacity(), 1094);
}

TEST(StringBlock, NewBytesFromSetLengthAreZero) {
  String s("ab");
  s.SetLength(10);
  // The loop runs to index 11, two past the new length of 10, to cover the terminator as well.
  for (int i = 2; i < 12; ++i) EXPECT_EQ(s.c_str()[i], 0) << i;
}

// Unlike SetLength, which shrinks a block with over 1,024 idle bytes, this case has far fewer, so
// pointer and capacity must both stay.
TEST(StringBlock, AssigningShorterTextKeepsTheBlock) {
  String s(std::string(100, 'a').c_str());
  const void* block = s.RawData();
  int32_t capacity = s.Capacity();
  s.Assign("short");
  EXPECT_EQ(s.RawData(), block);
  EXPECT_EQ(s.Capacity(), capacity);
  EXPECT_EQ(Bytes(s), "short");
  ExpectTerminated(s);
}

// Position and length of a part of the ten digits, with the text that must remain.
struct SubCase {
  int32_t pos;
  int32_t n;
  const char* expected;
};

class SelfAssignment : public ::testing::TestWithParam<SubCase> {};

// The source lies inside the block being written, so the bytes must be moved with overlap in mind
// and the block must not be freed first. With position 3 and length 4, "3456" moves down to offset
// 0.
TEST_P(SelfAssignment, PartOfOwnBlockYieldsThatPart) {
  String s("0123456789");
  s.Assign(s.c_str() + GetParam().pos, GetParam().n);
  EXPECT_EQ(Bytes(s), GetParam().expected);
  ExpectTerminated(s);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SelfAssignment,
                         ::testing::Values(SubCase{0, 3, "012"}, SubCase{3, 4, "3456"}, SubCase{7, 3, "789"},
                                           SubCase{9, 1, "9"}));

// Source and target are the same bytes here; the equal pointer shows that no new block was taken.
TEST(StringBlock, AssigningWholeOwnContentIsANoOp) {
  String s("abcdef");
  const void* block = s.RawData();
  s.Assign(s.c_str(), s.Length());
  EXPECT_EQ(s.RawData(), block);
  EXPECT_EQ(Bytes(s), "abcdef");
  s = s;  // copy-assignment to itself
  EXPECT_EQ(Bytes(s), "abcdef");
}

// Each source points into the string that is changing, and growth or a shift may move it during
// the call. Insert takes the "bc" at offset 6 while it makes room at 0. AppendAll gets two
// pointers to the old "xy", and both must still yield "xy" after the block grows.
TEST(StringBlock, AppendingItselfAndOwnPartsIsSafe) {
  String s("abc");
  s.Append(s);
  EXPECT_EQ(Bytes(s), "abcabc");
  s.Append(s.c_str() + 1, 2);
  EXPECT_EQ(Bytes(s), "abcabcbc");
  s.Insert(0, s.c_str() + 6, 2);
  EXPECT_EQ(Bytes(s), "bcabcabcbc");
  String t("xy");
  t.AppendAll(t.c_str(), "-", t.c_str());
  EXPECT_EQ(Bytes(t), "xyxy-xy");
}

// Length counts bytes and Chars counts 16-bit units, so three characters have length 6.
// DeleteLastW also counts units: removing 4 of 5 leaves one unit, or 2 bytes.
TEST(StringBlock, Utf16TextHasTwiceTheLengthAndATerminator) {
  String s = tvtest::W(u"abc");
  EXPECT_EQ(s.Length(), 6);
  EXPECT_EQ(s.Chars(), 3);
  ExpectTerminated(s);
  EXPECT_EQ(s.w_str()[3], 0);
  EXPECT_EQ(tvtest::U16(s), u"abc");
  s.AppendW(tvtest::WP(u"de"));
  EXPECT_EQ(tvtest::U16(s), u"abcde");
  s.DeleteLastW(4);
  EXPECT_EQ(s.Length(), 2);
  EXPECT_EQ(s.w_str()[1], 0);
}

// The block comes from tv::Allocate and is not freed here, since the string takes it over. The
// capacity is taken as length + 2 = 6, not the 16 bytes allocated, so the buffer needs room for
// the terminator, which overwrites the first two 'X'.
TEST(StringBlock, AdoptTakesTheBlockWithLengthPlusTwo) {
  auto* block = static_cast<char*>(tv::Allocate(16));
  std::memcpy(block, "abcdXXXX", 8);
  String s;
  s.Adopt(block, 4);
  EXPECT_EQ(s.RawData(), block);
  EXPECT_EQ(s.Capacity(), 6);
  EXPECT_EQ(std::string(s.c_str()), "abcd");
  ExpectTerminated(s);
}

// Moving hands over the block itself, so the pointer stays the same and the source becomes an
// empty string with null data. Move assignment also replaces the target's old text.
TEST(StringBlock, MoveTakesTheThreeWords) {
  String a("moved text");
  const void* block = a.RawData();
  String b(std::move(a));
  EXPECT_EQ(b.RawData(), block);
  EXPECT_EQ(a.RawData(), nullptr);  // NOLINT: the moved-from state is defined
  EXPECT_EQ(a.Length(), 0);
  String c("old");
  c = std::move(b);
  EXPECT_EQ(c.RawData(), block);
  EXPECT_EQ(Bytes(c), "moved text");
}

// Each copy has its own block, so a change to one cannot show up in the other.
TEST(StringBlock, CopyCopiesTheBytes) {
  String a("copy");
  String b(a);
  EXPECT_NE(a.RawData(), b.RawData());
  EXPECT_TRUE(a == b);
}

// Replacing the 5 bytes at 2 with 2 bytes moves "789" from offset 7 to 4. A position equal to the
// length is valid and appends; a position beyond it or below zero returns false.
TEST(StringBlock, ShrinkingReplacementMovesTheTailDown) {
  String s("0123456789");
  EXPECT_TRUE(s.ReplaceRange(2, 5, "ab", 2));
  EXPECT_EQ(Bytes(s), "01ab789");
  ExpectTerminated(s);
  EXPECT_TRUE(s.ReplaceRange(1, tv::kToEnd, "Z", 1));
  EXPECT_EQ(Bytes(s), "0Z");
  EXPECT_FALSE(s.ReplaceRange(3, 0, "x", 1));
  EXPECT_FALSE(s.ReplaceRange(-1, 0, "x", 1));
  EXPECT_TRUE(s.ReplaceRange(2, 0, "x", 1));
  EXPECT_EQ(Bytes(s), "0Zx");
}

// Reading outside the text gives 0, and writing outside it returns false and changes nothing. This
// also holds for a string without a block.
TEST(StringBlock, CharacterAccessOutsideTheTextIsHarmless) {
  String s("ab");
  EXPECT_EQ(s.At(1), 'b');
  EXPECT_EQ(s.At(2), 0);
  EXPECT_EQ(s.At(-1), 0);
  EXPECT_FALSE(s.SetAt(2, 'x'));
  EXPECT_TRUE(s.SetAt(0, 'x'));
  EXPECT_EQ(Bytes(s), "xb");
  EXPECT_EQ(String().At(0), 0);
  EXPECT_EQ(String().AtW(0), 0);
}

// The return value is the number of bytes really removed: asking for 10 of 4 gives 4. Removing the
// last byte frees the block.
TEST(StringBlock, DeleteFirstAndLastAreBoundedByTheLength) {
  String s("abcdef");
  EXPECT_EQ(s.DeleteFirst(2), 2);
  EXPECT_EQ(Bytes(s), "cdef");
  EXPECT_EQ(s.DeleteLast(10), 4);
  EXPECT_EQ(s.RawData(), nullptr);
  EXPECT_EQ(s.DeleteFirst(1), 0);
}

// The null pointer ends the list, and an empty entry adds nothing. The total of 1 + 2 + 0 + 3 = 6
// is known before the block grows, so a single new block of 6 + 1,024 bytes is enough.
TEST(StringBlock, AppendSeveralGrowsOnceWithOneKilobyteRoom) {
  String s;
  s.SetLength(1);  // capacity 3: the list does not fit
  s.SetAt(0, 'a');
  const char* list[] = {"bc", "", "def", nullptr};
  s.AppendSeveral(list);
  EXPECT_EQ(Bytes(s), "abcdef");
  EXPECT_EQ(s.Capacity(), 6 + 1024);
  ExpectTerminated(s);
}

}  // namespace
