// The reader on inputs no builder wrote: random bytes, cut archives and changed
// bytes behind valid checksums. Under the host's sanitizers any read outside a
// buffer fails the test; everywhere, every input must end in a result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "archive_support.h"
#include "fuzz/ArchiveFuzzInput.h"
#include "support/Paths.h"

namespace tv {
namespace {

using namespace archive_test;

TEST(ArchiveRobustness, RandomInputsEndInAResult) {
  std::mt19937 random(20261218);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> input(random() % 700);
    for (auto& b : input) b = static_cast<uint8_t>(random());
    // Half the rounds frame the bytes as valid blocks, so they reach the records.
    if (!input.empty() && round % 2 == 0) input[0] |= 0x04;
    fuzz::FuzzArchiveInput(input.data(), input.size());
  }
}

TEST(ArchiveRobustness, FuzzSeedsAreWholeValidArchives) {
  // The seeds start the fuzzer deep inside the reader: each reads through to the end.
  for (const char* seed : {"stored-framed", "compressed-framed", "enciphered-framed", "stored-framed-in-file"}) {
    std::ifstream in(tvtest::SourcePath(std::string("tests/fuzz/corpus/archive/") + seed), std::ios::binary);
    const std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(input.empty()) << seed;
    const ArchiveResult result = fuzz::FuzzArchiveInput(input.data(), input.size());
    EXPECT_TRUE(result.Ok()) << seed << " code " << ToInt(result.code);
  }
}

std::vector<ArchiveRecord> SomeRecords() {
  std::vector<ArchiveRecord> records;
  for (int i = 0; i < 12; ++i) {
    FileRecordFields f = Fields("dir\\file" + std::to_string(i) + ".bin", i % 13);
    f.flags = i % 4;
    f.icon = "icon.ico";
    f.destination = i % 3 == 0 ? "" : "%InstallDir%\\sub\\";
    records.push_back(MakeArchiveRecord(f, Pattern(static_cast<size_t>(i * 37), i)));
  }
  return records;
}

struct Form {
  bool compress;
  bool encipher;
  size_t pieceSize;  // enciphered forms in fewer blocks: each costs a key schedule
};
constexpr Form kForms[] = {{false, false, 97}, {true, false, 97}, {false, true, 700}, {true, true, 700}};

TEST(ArchiveRobustness, EveryCutArchiveFails) {
  for (const Form& form : kForms) {
    const Built built = Build(SomeRecords(), form.compress, form.encipher, form.pieceSize);
    const size_t step = form.encipher ? 7 : 1;
    for (size_t length = 0; length < built.output.bytes.size(); length += step) {
      // An exactly sized copy, with the header's size and checksum made to match.
      std::vector<uint8_t> cut(built.output.bytes.begin(), built.output.bytes.begin() + static_cast<ptrdiff_t>(length));
      ArchiveFacts facts = built.facts;
      RefreshArchiveChecksum(cut, facts);
      EXPECT_FALSE(ReadBytes(cut, facts, built.options).result.Ok())
          << "compress " << form.compress << " encipher " << form.encipher << " length " << length;
    }
  }
}

TEST(ArchiveRobustness, ChangedBytesBehindValidChecksumsEndInAResult) {
  for (const Form& form : kForms) {
    const Built built = Build(SomeRecords(), form.compress, form.encipher, form.pieceSize);
    // Every byte; every seventh for enciphered forms (each read costs key schedules).
    const size_t step = form.encipher ? 7 : 1;
    for (size_t at = 0; at < built.output.bytes.size(); at += step) {
      for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}}) {
        std::vector<uint8_t> bytes = built.output.bytes;
        bytes[at] ^= flip;
        RefreshBlockChecksums(bytes);
        ArchiveFacts facts = built.facts;
        RefreshArchiveChecksum(bytes, facts);
        const ReadResult r = ReadBytes(bytes, facts, built.options);
        // A change inside a stored record's texts or flags can be valid; a
        // result is all that is asked, and a success must still hold every record.
        if (r.result.Ok()) {
          EXPECT_EQ(r.records.size(), built.output.sizeList.size());
        }
      }
    }
  }
}

}  // namespace
}  // namespace tv
