/*
 * Checks the byte-level writer and reader that the payload formats are built on, and the table of
 * corruption texts. Values go into a ByteSink and come back through a ByteCursor in the same
 * order, since the stream carries no tags to tell one field from another. The other tests cover
 * the edges: reads beyond the range, patches beyond the written bytes and code numbers without a
 * text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "payload/ByteCursor.h"
#include "payload/ByteSink.h"
#include "payload/Corruption.h"

namespace tv {
namespace {

TEST(ByteSinkCursor, RoundTripsEveryWidthLittleEndian) {
  ByteSink sink;
  sink.U8(0xAB);
  sink.U16(0x1234);
  sink.U32(0xA4F23DE5u);
  sink.I32(-2);
  sink.I64(-0x0102030405060708LL);
  sink.F64(12.5);
  sink.Text("31.0.1");
  sink.Bytes("xyz", 3);
  // The byte order is fixed whatever the host's.
  ASSERT_GE(sink.Size(), 7u);
  // The U8 takes offset 0, the U16 offsets 1 and 2, the U32 offsets 3 to 6. The low byte comes
  // first, so 0x1234 is stored as 0x34, 0x12.
  EXPECT_EQ(sink.Data()[1], 0x34);
  EXPECT_EQ(sink.Data()[2], 0x12);
  EXPECT_EQ(sink.Data()[3], 0xE5);
  EXPECT_EQ(sink.Data()[6], 0xA4);

  ByteCursor cursor(sink.Data(), sink.Size());
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  int32_t i32 = 0;
  int64_t i64 = 0;
  double f64 = 0;
  const char* text = nullptr;
  size_t length = 0;
  const uint8_t* bytes = nullptr;
  ASSERT_TRUE(cursor.ReadU8(u8));
  ASSERT_TRUE(cursor.ReadU16(u16));
  ASSERT_TRUE(cursor.ReadU32(u32));
  ASSERT_TRUE(cursor.ReadI32(i32));
  ASSERT_TRUE(cursor.ReadI64(i64));
  ASSERT_TRUE(cursor.ReadF64(f64));
  ASSERT_TRUE(cursor.ReadText(text, length));
  ASSERT_TRUE(cursor.ReadBytes(3, bytes));
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(u8, 0xAB);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(u32, 0xA4F23DE5u);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(i64, -0x0102030405060708LL);
  // 12.5 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(f64, 12.5);
  EXPECT_EQ(std::string(text, length), "31.0.1");
  EXPECT_EQ(std::memcmp(bytes, "xyz", 3), 0);
}

TEST(ByteCursor, ReadsPastTheEndFailAndLeaveThePosition) {
  const uint8_t data[] = {1, 2, 3, 'a', 'b'};
  ByteCursor cursor(data, sizeof data);
  uint32_t u32 = 0;
  // Three bytes remain after this, too few for the 32-bit and 64-bit reads below.
  ASSERT_TRUE(cursor.Skip(2));
  EXPECT_FALSE(cursor.ReadU32(u32));
  EXPECT_EQ(cursor.Offset(), 2u);
  uint64_t u64 = 0;
  EXPECT_FALSE(cursor.ReadU64(u64));
  const char* text = nullptr;
  size_t length = 0;
  // No NUL inside the range: the text is not read, even though memory may follow.
  EXPECT_FALSE(cursor.ReadText(text, length));
  const uint8_t* bytes = nullptr;
  EXPECT_FALSE(cursor.ReadBytes(4, bytes));
  // Succeeds only if none of the failed reads moved the position: it takes exactly the three bytes
  // that were left.
  EXPECT_TRUE(cursor.ReadBytes(3, bytes));
  EXPECT_FALSE(cursor.Skip(1));
  uint8_t u8 = 0;
  EXPECT_FALSE(cursor.ReadU8(u8));

  // A null pointer counts as an empty range whatever length comes with it.
  ByteCursor empty(nullptr, 100);
  EXPECT_EQ(empty.Remaining(), 0u);
  EXPECT_FALSE(empty.ReadU8(u8));
}

TEST(ByteSink, PatchesAWordInPlaceAndIgnoresOneOutside) {
  ByteSink sink;
  sink.U32(0);
  sink.U32(0);
  sink.PatchU32(4, 0x11223344u);
  // Would cover offsets 6 to 9 of 8 written bytes. It is dropped as a whole; a partial write would
  // change the upper half of the second word.
  sink.PatchU32(6, 0xFFFFFFFFu);
  ByteCursor cursor(sink.Data(), sink.Size());
  uint32_t a = 1, b = 0;
  ASSERT_TRUE(cursor.ReadU32(a));
  ASSERT_TRUE(cursor.ReadU32(b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 0x11223344u);
}

TEST(Corruption, EveryCodeHasADescriptionAndUnusedNumbersNone) {
  for (CorruptionCode code : kAllCorruptionCodes) {
    const char* text = CorruptionDescription(code);
    // Has to stop the test, as strlen must not be given a null pointer.
    ASSERT_NE(text, nullptr) << ToInt(code);
    EXPECT_GT(std::strlen(text), 10u);
  }
  for (int unused : {0, 1, 2, 3, 11, 21, 23, 33, 49, 56, 64, 99, 111}) {
    EXPECT_EQ(CorruptionDescription(unused), nullptr) << unused;
  }
  // The built-in text is a format string, so the placeholder for the number has to stay in it.
  EXPECT_NE(std::strstr(kBuiltInCorruptionText, "Error code: %d"), nullptr);
}

}  // namespace
}  // namespace tv
