// Decoding the stored script block: damaged zlib streams, bad cipher blocks,
// the growing inflate buffer, and arbitrary bytes that must never crash the
// reader or make it read outside its input (run under AddressSanitizer).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include <zlib.h>

#include "payload/Blowfish.h"
#include "payload/Scramble.h"
#include "payload/ScriptReader.h"
#include "payload/ScriptWriter.h"
#include "script_support.h"

namespace tv {
namespace {

using script_test::Checksum;
using script_test::Encode;
using script_test::MinimalSettings;
using script_test::RichSettings;

const uint8_t kKey[kCipherKeySize] = {1, 2, 3, 4, 5, 6, 7, 8};
const uint8_t kOtherKey[kCipherKeySize] = {8, 7, 6, 5, 4, 3, 2, 1};

struct Written {
  std::vector<uint8_t> block;
  uint32_t checksum = 0;
};

Written Write(const Settings& s, const uint8_t* key) {
  Written w;
  EXPECT_TRUE(WriteScriptBlock(s, key, w.block, w.checksum));
  return w;
}

CorruptionCode Read(const std::vector<uint8_t>& block, uint32_t checksum, uint32_t options, const uint8_t* key) {
  Settings read;
  return ReadScriptBlock(block.data(), block.size(), checksum, options, key, read);
}

TEST(ScriptDecode, DamagedBlocksAreInflateErrors) {
  const Written plain = Write(RichSettings(), nullptr);
  const Written ciphered = Write(RichSettings(), kKey);
  struct Case {
    const char* label;
    std::vector<uint8_t> block;
    uint32_t checksum;
    uint32_t options;
    const uint8_t* key;
  };
  std::vector<uint8_t> truncated(plain.block.begin(), plain.block.end() - 10);
  std::vector<uint8_t> headerless = plain.block;
  headerless[0] ^= 0xFF;
  std::vector<uint8_t> oddCipher(ciphered.block.begin(), ciphered.block.end() - 3);
  std::vector<uint8_t> cutCipher(ciphered.block.begin(), ciphered.block.end() - 8);
  const Case cases[] = {
      {"empty", {}, plain.checksum, 0, nullptr},
      {"garbage", std::vector<uint8_t>(64, 0xA5), plain.checksum, 0, nullptr},
      {"truncated stream", truncated, plain.checksum, 0, nullptr},
      {"bad zlib header", headerless, plain.checksum, 0, nullptr},
      {"unscrambled with another checksum", plain.block, plain.checksum ^ 0x01010101, 0, nullptr},
      {"scrambled block read as enciphered", plain.block, plain.checksum, ProductOption::kEnciphered, kKey},
      {"enciphered block read as scrambled", ciphered.block, ciphered.checksum, 0, nullptr},
      {"wrong key", ciphered.block, ciphered.checksum, ProductOption::kEnciphered, kOtherKey},
      {"not whole cipher blocks", oddCipher, ciphered.checksum, ProductOption::kEnciphered, kKey},
      {"last cipher block missing", cutCipher, ciphered.checksum, ProductOption::kEnciphered, kKey},
      {"enciphered without a key", ciphered.block, ciphered.checksum, ProductOption::kEnciphered, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.block, c.checksum, c.options, c.key), CorruptionCode::kScriptInflate) << c.label;
  }
  EXPECT_EQ(Read(plain.block, plain.checksum, 0, nullptr), CorruptionCode::kNone);
  EXPECT_EQ(Read(ciphered.block, ciphered.checksum, ProductOption::kEnciphered, kKey), CorruptionCode::kNone);
}

TEST(ScriptDecode, ChecksumOfTheDecodedScriptIsChecked) {
  // An enciphered script is not keyed by its checksum, so a wrong header
  // checksum passes decoding and is caught by the checksum check.
  const Written w = Write(RichSettings(), kKey);
  EXPECT_EQ(Read(w.block, w.checksum + 1, ProductOption::kEnciphered, kKey), CorruptionCode::kScriptChecksum);
}

TEST(ScriptDecode, InflateBufferGrowsForHighlyCompressibleScripts) {
  Settings s = MinimalSettings();
  s.LicenceTexts.Append(String(std::string(8 << 20, 'x').c_str()));
  const Written w = Write(s, nullptr);
  // 8 MiB packs into a few kilobytes: the first buffer holds a tiny part.
  ASSERT_LT(3 * w.block.size() + 1024, size_t{1} << 20);
  Settings read;
  ASSERT_EQ(ReadScriptBlock(w.block.data(), w.block.size(), w.checksum, 0, nullptr, read), CorruptionCode::kNone);
  ASSERT_EQ(read.LicenceTexts.Count(), 1);
  EXPECT_EQ(read.LicenceTexts[0].Length(), 8 << 20);
  EXPECT_TRUE(SettingsEqual(s, read));
}

TEST(ScriptDecode, InflateStopsAtItsLimit) {
  std::vector<uint8_t> zeros(1 << 20, 0);
  uLongf size = compressBound(static_cast<uLong>(zeros.size()));
  std::vector<uint8_t> packed(size);
  ASSERT_EQ(compress2(packed.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()), 9), Z_OK);
  packed.resize(size);
  std::vector<uint8_t> out;
  EXPECT_TRUE(InflateWhole(packed, out, 1 << 20));
  EXPECT_EQ(out.size(), zeros.size());
  EXPECT_FALSE(InflateWhole(packed, out, (1 << 20) - 1));
  EXPECT_TRUE(out.empty());
}

// A block whose decoded bytes are chosen freely, scrambled as the builder would.
std::vector<uint8_t> PackRaw(const std::vector<uint8_t>& script, uint32_t checksum) {
  return PackScript(script, checksum, nullptr);
}

TEST(ScriptDecode, ArbitraryBytesNeverCrashTheReader) {
  std::mt19937 random(20261218);
  auto bytes = [&](size_t n) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = static_cast<uint8_t>(random());
    return v;
  };
  // Raw blocks in both modes.
  for (int i = 0; i < 300; ++i) {
    const std::vector<uint8_t> block = bytes(random() % 300);
    Read(block, static_cast<uint32_t>(random()), 0, nullptr);
    Read(block, static_cast<uint32_t>(random()), ProductOption::kEnciphered, kKey);
  }
  // Decoded scripts of random bytes with a matching checksum reach every field.
  for (int i = 0; i < 300; ++i) {
    const std::vector<uint8_t> script = bytes(random() % 2000);
    Settings read;
    ReadScript(script, Checksum(script), 0, read);
    EXPECT_NE(Read(PackRaw(script, Checksum(script)), Checksum(script), 0, nullptr), CorruptionCode::kScriptInflate);
  }
  // A valid script with bytes flipped, still with a matching checksum.
  const std::vector<uint8_t> valid = Encode(RichSettings());
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> script = valid;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) script[random() % script.size()] = static_cast<uint8_t>(random());
    if (random() % 4 == 0) script.resize(random() % script.size());
    Settings read;
    ReadScript(script, Checksum(script), 0, read);
  }
}

}  // namespace
}  // namespace tv
