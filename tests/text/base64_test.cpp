// Base64 for the builder's blobs: the standard vectors, round trips of every
// byte value and tail length, and what the reader refuses.
#include <gtest/gtest.h>

#include <string>

#include "lib/text/Base64.h"

namespace {

std::string Encode(const std::string& bytes) {
  return tv::Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(Base64, StandardVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF\xFE", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Encode(bytes), text);
    std::string back;
    ASSERT_TRUE(tv::Base64Decode(text, back)) << text;
    EXPECT_EQ(back, bytes) << text;
  }
}

TEST(Base64, EveryByteAndTailLengthRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (size_t cut = 0; cut < 4; ++cut) {
    const std::string bytes = all.substr(cut);
    std::string back;
    ASSERT_TRUE(tv::Base64Decode(Encode(bytes), back));
    EXPECT_EQ(back, bytes);
  }
}

TEST(Base64, ReaderSkipsWhiteSpaceAndPaddingAndRefusesTheRest) {
  std::string out;
  EXPECT_TRUE(tv::Base64Decode("Zm9v\r\nYm Fy\t", out));
  EXPECT_EQ(out, "foobar");
  EXPECT_TRUE(tv::Base64Decode("Zm8", out));  // unpadded
  EXPECT_EQ(out, "fo");
  EXPECT_FALSE(tv::Base64Decode("Zm9v!", out));
  EXPECT_FALSE(tv::Base64Decode(std::string("Zm\0v", 4), out));
  EXPECT_FALSE(tv::Base64Decode("Zm9vY", out));  // a lone character cannot hold a byte
}

}  // namespace
