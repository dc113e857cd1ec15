// The text hash and the hash map.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "lib/text/HashMap.h"
#include "lib/text/TextHash.h"

using tv::HashMap;
using tv::String;

namespace {

// Pins the exact values of the text hash and the visible structure of the hash map. The hash
// starts from a seed, adds whole little-endian words, then the remaining bytes as signed values
// and the length, all in 32 bits. The map keeps each entry in a bucket chain and in a list by
// insertion, newest first. Rebuilding the buckets as the count changes must leave that list alone,
// so the tests check the order and the bucket count separately.
struct HashCase {
  std::string bytes;
  uint32_t expected;
};

class TextHash : public ::testing::TestWithParam<HashCase> {};

// The free function and String::Hash must agree, so each case runs through both.
TEST_P(TextHash, Values) {
  const HashCase& c = GetParam();
  EXPECT_EQ(tv::TextHash(c.bytes.data(), int32_t(c.bytes.size())), c.expected);
  EXPECT_EQ(String(c.bytes.data(), int32_t(c.bytes.size())).Hash(), c.expected);
}

// "abc" has no whole word: 0x61 + 0x62 + 0x63 + 3 = 0x129 on top of the seed gives 0x79E2BDC6.
// Four 0xFF bytes add 0xFFFFFFFF, which is -1 in 32 bits, and the length 4, so the result is the
// seed plus 3.
INSTANTIATE_TEST_SUITE_P(Cases, TextHash,
                         ::testing::Values(HashCase{"", 0x79E2BC9Du},
                                           HashCase{"abc", 0x79E2BC9Du + 0x61 + 0x62 + 0x63 + 3},
                                           // One whole little-endian word, then the length.
                                           HashCase{"abcd", 0x79E2BC9Du + 0x64636261u + 4},
                                           // Trailing bytes count as signed bytes.
                                           HashCase{"abcd\xFF", 0x79E2BC9Du + 0x64636261u - 1 + 5},
                                           HashCase{"\x80\x80\x80\x80\x80", 0x79E2BC9Du + 0x80808080u - 128 + 5},
                                           // Additions wrap at 32 bits.
                                           HashCase{"\xFF\xFF\xFF\xFF", 0x79E2BC9Du + 0xFFFFFFFFu + 4}));

// For null the length is ignored too; adding the 10 would change the value.
TEST(TextHashNull, NullIsTheSeed) { EXPECT_EQ(tv::TextHash(nullptr, 10), 0x79E2BC9Du); }

TEST(HashMap, InsertFindRemove) {
  HashMap<int, String> map;
  map.Insert("one", 1);
  map.Insert("two", 2);
  map.Insert("one", 11);  // an existing key gets the new value
  EXPECT_EQ(map.Count(), 2);
  ASSERT_NE(map.Find("one"), nullptr);
  EXPECT_EQ(*map.Find("one"), 11);
  EXPECT_EQ(map.Find("three"), nullptr);
  // Indexing with a missing key adds an entry, unlike Find, which returns null.
  map["three"] = 3;
  EXPECT_EQ(map.Count(), 3);
  EXPECT_TRUE(map.Remove("two"));
  EXPECT_FALSE(map.Remove("two"));
  EXPECT_EQ(map.Count(), 2);
  EXPECT_FALSE(map.Contains("two"));
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Head(), nullptr);
}

// Collects the values in the order of the insertion list, whatever buckets the entries are in.
std::vector<int> Walk(const HashMap<int, unsigned>& map) {
  std::vector<int> out;
  for (const auto& e : map) out.push_back(e.value);
  return out;
}

TEST(HashMap, InsertionListRunsNewestFirstAndSurvivesRebuilds) {
  HashMap<int, unsigned> map;
  // The keys are 0, 17, 34, 51 and 68. With three buckets 0 and 51 share one and 17 and 68
  // another, so the walk after the rebuild cannot be following the buckets.
  for (unsigned i = 0; i < 5; ++i) map.Insert(i * 17, int(i));
  EXPECT_EQ(Walk(map), (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(map.Head()->value, 4);
  EXPECT_EQ(map.Tail()->value, 0);
  EXPECT_EQ(map.Head()->previous, nullptr);
  EXPECT_EQ(map.Tail()->next, nullptr);
  map.SetBucketCount(3);
  EXPECT_EQ(Walk(map), (std::vector<int>{4, 3, 2, 1, 0}));
  // One entry comes from the middle of the list and the next is its tail, so both kinds of
  // unlinking are covered and Tail has to move to the entry before.
  map.Remove(2u * 17);
  map.Remove(0u);
  EXPECT_EQ(Walk(map), (std::vector<int>{4, 3, 1}));
  EXPECT_EQ(map.Tail()->value, 1);
  for (unsigned i = 0; i < 5; ++i) {
    if (i != 0 && i != 2) {
      EXPECT_EQ(*map.Find(i * 17), int(i));
    }
  }
}

TEST(HashMap, IntegerKeysHashToThemselves) {
  HashMap<bool, unsigned> map;
  map.SetBucketCount(16);
  map.Insert(5, true);
  map.Insert(21, true);
  // Both land in bucket 5: the chain holds the newer first.
  auto* newer = map.FindEntry(21);
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->chainNext, map.FindEntry(5));
  // The hash is the key itself in full; it is not yet reduced to a bucket number.
  EXPECT_EQ(tv::KeyTraits<unsigned>::Hash(0xFFFFFFF0u), 0xFFFFFFF0u);
}

TEST(HashMap, RebalancesToOnePointSixTimesTheCount) {
  HashMap<int, unsigned> map;
  map.Insert(0, 0);
  EXPECT_EQ(map.BucketCount(), 16);
  for (unsigned i = 1; i < 63; ++i) map.Insert(i, int(i));
  EXPECT_EQ(map.Count(), 63);
  EXPECT_EQ(map.BucketCount(), 16);  // 63 < 4 x 16
  // The 64th entry reaches 4 x 16, which triggers the rebuild. 64 x 1.6 is 102.4, and the fraction
  // is dropped.
  map.Insert(63, 63);
  EXPECT_EQ(map.BucketCount(), 102);  // 64 x 1.6
  for (unsigned i = 0; i < 64; ++i) EXPECT_EQ(*map.Find(i), int(i));
}

TEST(HashMap, ShrinksWhenSixteenTimesTooLarge) {
  HashMap<int, unsigned> map;
  for (unsigned i = 0; i < 26; ++i) map.Insert(i, 1);
  map.SetBucketCount(400);
  EXPECT_FALSE(map.Rebalance());  // 400 < 16 x 26
  EXPECT_EQ(map.BucketCount(), 400);
  // Removing an entry checks the size by itself, with no call to Rebalance.
  map.Remove(25u);
  EXPECT_EQ(map.BucketCount(), 40);  // 400 >= 16 x 25: rebuilt to 25 x 1.6
  EXPECT_EQ(map.Count(), 25);
}

TEST(HashMap, ExplicitSizing) {
  EXPECT_EQ(tv::BucketCountFor(100), 126);  // (100 + 1) x 1.25
  // The constructor takes the number of entries to expect, while SetBucketCount takes the number
  // of buckets: 101 x 1.25 = 126.25, cut to 126.
  HashMap<int, String> map(100);
  EXPECT_EQ(map.BucketCount(), 126);
  map.SetBucketCount(126);
  EXPECT_EQ(map.BucketCount(), 126);
}

TEST(HashMap, CopyKeepsEntriesAndOrder) {
  HashMap<String, String> map;
  map.Insert("a", "1");
  map.Insert("b", "2");
  HashMap<String, String> copy(map);
  ASSERT_EQ(copy.Count(), 2);
  // "b" is the newest and must stay at the head. Inserting the entries one by one from the head
  // would turn the order round.
  EXPECT_TRUE(copy.Head()->key.Equal("b"));
  EXPECT_TRUE(copy.Find("a")->Equal("1"));
}

TEST(HashMap, CaseInsensitiveKeys) {
  // The traits must ignore case in the hash as well as in the comparison, or "PATH" could be
  // looked for in another bucket than "Path".
  HashMap<int, String, tv::NoCaseKeyTraits> map;
  map.Insert("Path", 1);
  EXPECT_NE(map.Find("PATH"), nullptr);
  map.Insert("path", 2);
  EXPECT_EQ(map.Count(), 1);
}

}  // namespace
