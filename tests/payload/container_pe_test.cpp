/*
 * Makes small PE files in memory and checks how the section named ".setup" is found and how an
 * engine image without it is made. LocatePayloadSection goes from the header offset at byte 60 to
 * the section count and the section table, and fills a PayloadSection; BuildEngineImage takes that
 * result, so a lookup has to succeed before an image can be built. Two sorts of file are used:
 * FakePe lays out sections whose fill bytes show where data has moved, while the bounds test
 * writes only the fields that the lookup needs. Failures are told apart by code number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/text/TextHash.h"
#include "payload/ByteCursor.h"
#include "payload/ByteSink.h"
#include "payload/PeSections.h"

namespace tv {
namespace {

constexpr uint32_t kPe = 0x80;
constexpr uint16_t kOptionalSize = 0xE0;
// The signature and file header take 24 bytes and the optional header follows them, so the table
// is at 0x80 + 0x18 + 0xE0 = 0x178.
constexpr uint32_t kTable = kPe + 24 + kOptionalSize;

struct FakeSection {
  std::string name;
  uint32_t virtualAddress;
  uint32_t rawSize;
  uint32_t rawOffset;
};

// A PE32 file laid out like a linker's: headers, then each section's raw data at its
// offset, filled with the section's index so moved bytes can be told apart.
std::vector<uint8_t> FakePe(const std::vector<FakeSection>& sections, size_t tail = 0) {
  // The first 0x400 bytes are for the headers. A table of five entries ends at 0x240, so zeros
  // follow it, which the image test relies on.
  size_t end = 0x400;
  for (const FakeSection& s : sections) end = std::max<size_t>(end, s.rawOffset + s.rawSize);
  std::vector<uint8_t> file(end + tail, 0);
  file[0] = 'M';
  file[1] = 'Z';
  StoreU32(&file[60], kPe);
  std::memcpy(&file[kPe], "PE\0\0", 4);
  StoreU16(&file[kPe + 4], 0x14C);
  StoreU16(&file[kPe + 6], static_cast<uint16_t>(sections.size()));
  StoreU16(&file[kPe + 20], kOptionalSize);
  StoreU16(&file[kPe + 24], 0x10B);
  StoreU32(&file[kPe + 32], 0x5000);  // size of initialised data
  StoreU32(&file[kPe + 56], 0x1000);
  StoreU32(&file[kPe + 60], 0x200);
  StoreU32(&file[kPe + 80], 0x20000);  // size of image
  StoreU32(&file[kPe + 84], 0x400);
  for (size_t i = 0; i < sections.size(); ++i) {
    uint8_t* e = &file[kTable + 40 * i];
    // A name of eight characters fills its field without a closing NUL; shorter ones are padded by
    // the zeros already there.
    std::memcpy(e, sections[i].name.data(), std::min<size_t>(8, sections[i].name.size()));
    StoreU32(e + 8, sections[i].rawSize);
    StoreU32(e + 12, sections[i].virtualAddress);
    StoreU32(e + 16, sections[i].rawSize);
    StoreU32(e + 20, sections[i].rawOffset);
    if (sections[i].rawOffset + sections[i].rawSize <= file.size()) {
      // Section i is filled with 0x10 + i, so a byte tells which section it came from even after a
      // move.
      std::memset(&file[sections[i].rawOffset], static_cast<int>(0x10 + i), sections[i].rawSize);
    }
  }
  // Bytes after the last section get 0xEE, a value that none of the section fills here reaches.
  for (size_t i = 0; i < tail; ++i) file[end + i] = 0xEE;
  return file;
}

std::vector<FakeSection> FourWithSetupAt(size_t index, const char* name = ".setup") {
  std::vector<FakeSection> s = {{".text", 0x1000, 0x200, 0x400},
                                {".data", 0x2000, 0x200, 0x600},
                                {".rdata", 0x3000, 0x200, 0x800},
                                {".idata", 0x4000, 0x200, 0xA00}};
  // The index runs from 0 to 4, with 4 placing the section last. Its raw size of 0x400 is twice
  // that of the others, so a shift by the wrong section's size would be noticed.
  s.insert(s.begin() + static_cast<long>(index), FakeSection{name, 0x5000, 0x400, 0});
  // Raw data in table order.
  uint32_t offset = 0x400;
  for (FakeSection& f : s) {
    // Offsets are given out after the insertion, so the sections lie without gaps from 0x400 on.
    // At index 2, ".setup" gets 0x400 + 2 * 0x200 = 0x800.
    f.rawOffset = offset;
    offset += f.rawSize;
  }
  return s;
}

SectionLookupResult Locate(const std::vector<uint8_t>& file, PayloadSection& section) {
  MemoryByteSource source(file.data(), file.size());
  return LocatePayloadSection(source, section);
}

TEST(PeSections, FindsTheSetupEntryAndItsPlace) {
  std::vector<uint8_t> file = FakePe(FourWithSetupAt(2));
  PayloadSection s;
  SectionLookupResult r = Locate(file, s);
  ASSERT_EQ(r.status, SectionLookup::kFound);
  EXPECT_EQ(s.peHeaderOffset, kPe);
  EXPECT_EQ(s.sectionCount, 5);
  EXPECT_EQ(s.sectionTableOffset, kTable);
  EXPECT_EQ(s.entryIndex, 2u);
  EXPECT_EQ(s.virtualAddress, 0x5000u);
  EXPECT_EQ(s.rawSize, 0x400u);
  EXPECT_EQ(s.rawDataOffset, 0x800u);
}

// A file shape and the expected answer. Code 0 goes with a section that is found.
struct WalkCase {
  const char* name;
  uint32_t peOffset;
  int sections;  // total, ".setup" included
  SectionLookup status;
  int code;
};

class PeWalkChecks : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PeWalkChecks, HeaderOffsetAndSectionCountBounds) {
  const WalkCase& c = GetParam();
  // Move the PE header by rewriting the file around the chosen offset.
  std::vector<FakeSection> sections;
  for (int i = 0; i + 1 < c.sections; ++i) {
    sections.push_back({".s" + std::to_string(i), 0x1000u * (i + 1), 0x200, 0});
  }
  // Placed last, so the lookup has to walk the whole table to find it.
  sections.push_back({".setup", 0x90000, 0x200, 0});
  const uint32_t table = c.peOffset + 24 + kOptionalSize;
  // Rounds the end of the table up to the next multiple of 0x200. With the header at 64 and five
  // sections the table ends at 64 + 248 + 200 = 512, which is already a multiple and stays.
  uint32_t offset = (table + 40 * c.sections + 0x1FF) & ~0x1FFu;
  for (FakeSection& f : sections) {
    f.rawOffset = offset;
    offset += f.rawSize;
  }
  std::vector<uint8_t> file(offset, 0);
  // No "MZ" or "PE" signature is written in this test, so the cases that are found show that the
  // lookup does not ask for one.
  StoreU32(&file[60], c.peOffset);
  if (c.peOffset + 24 < file.size()) {
    StoreU16(&file[c.peOffset + 6], static_cast<uint16_t>(c.sections));
    StoreU16(&file[c.peOffset + 20], kOptionalSize);
    for (size_t i = 0; i < sections.size(); ++i) {
      uint8_t* e = &file[table + 40 * i];
      std::memcpy(e, sections[i].name.data(), sections[i].name.size());
      StoreU32(e + 20, sections[i].rawOffset);
    }
  }
  PayloadSection s;
  SectionLookupResult r = Locate(file, s);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(ToInt(r.code), c.code);
}

// Each limit is tried from both sides: header offsets 64 to 4096 and 4 to 99 sections are
// accepted, and the next value outside gives code 43 or 44.
INSTANTIATE_TEST_SUITE_P(Bounds, PeWalkChecks,
                         ::testing::Values(WalkCase{"offset63", 63, 5, SectionLookup::kCorrupt, 43},
                                           WalkCase{"offset64", 64, 5, SectionLookup::kFound, 0},
                                           WalkCase{"offset4096", 4096, 5, SectionLookup::kFound, 0},
                                           WalkCase{"offset4097", 4097, 5, SectionLookup::kCorrupt, 43},
                                           WalkCase{"sections3", 0x80, 3, SectionLookup::kCorrupt, 44},
                                           WalkCase{"sections4", 0x80, 4, SectionLookup::kFound, 0},
                                           WalkCase{"sections99", 0x80, 99, SectionLookup::kFound, 0},
                                           WalkCase{"sections100", 0x80, 100, SectionLookup::kCorrupt, 44}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(PeSections, OnlyTheLow16BitsOfTheHeaderOffsetCount) {
  std::vector<uint8_t> file = FakePe(FourWithSetupAt(4));
  // 0x12340080 as a whole lies far outside the file; its low half is 0x80, the true offset.
  StoreU32(&file[60], 0x12340000u | kPe);
  PayloadSection s;
  EXPECT_EQ(Locate(file, s).status, SectionLookup::kFound);
}

TEST(PeSections, FilesTooShortForTheFieldsFailWithTheirCodes) {
  std::vector<uint8_t> file = FakePe(FourWithSetupAt(4));
  PayloadSection s;
  // One byte of the header offset field at 60 is left.
  std::vector<uint8_t> cut(file.begin(), file.begin() + 61);
  EXPECT_EQ(ToInt(Locate(cut, s).code), 43);
  // The section count takes offsets 6 and 7 of the PE header, and only the first of these bytes
  // remains.
  cut.assign(file.begin(), file.begin() + kPe + 7);
  EXPECT_EQ(ToInt(Locate(cut, s).code), 44);
  // The table itself cut off: no entry is found.
  cut.assign(file.begin(), file.begin() + kTable + 40 * 3);
  EXPECT_EQ(Locate(cut, s).status, SectionLookup::kNoInstallationData);
}

TEST(PeSections, NoSetupSectionAndCaseDifferencesAreNoInstallationData) {
  // The name has to match in full and in case: shorter, longer and differently cased names all
  // count as other sections. This is reported by status, without a corruption code.
  for (const char* name : {".SETUP", ".Setup", ".setup2", ".setu", "setup"}) {
    std::vector<uint8_t> file = FakePe(FourWithSetupAt(1, name));
    PayloadSection s;
    SectionLookupResult r = Locate(file, s);
    EXPECT_EQ(r.status, SectionLookup::kNoInstallationData) << name;
    EXPECT_EQ(r.code, CorruptionCode::kNone) << name;
  }
  // All eight name bytes used: ".setup" followed by two more characters is another name.
  std::vector<uint8_t> file = FakePe(FourWithSetupAt(1, ".setupXY"));
  PayloadSection s;
  EXPECT_EQ(Locate(file, s).status, SectionLookup::kNoInstallationData);
}

TEST(PeSections, RawDataOffsetZeroIsNineAndAtTheEndIsTen) {
  std::vector<uint8_t> file = FakePe(FourWithSetupAt(4));
  // ".setup" is the last of five entries; its raw data offset is 20 bytes into the entry.
  const size_t entry = kTable + 40 * 4;
  PayloadSection s;
  StoreU32(&file[entry + 20], 0);
  EXPECT_EQ(ToInt(Locate(file, s).code), 9);
  StoreU32(&file[entry + 20], static_cast<uint32_t>(file.size()));
  EXPECT_EQ(ToInt(Locate(file, s).code), 10);
  // Adding a size to this offset would wrap around in 32 bits, so it also tests that the
  // comparison holds for very large values.
  StoreU32(&file[entry + 20], 0xFFFFFFF0u);
  EXPECT_EQ(ToInt(Locate(file, s).code), 10);
  // One byte inside the file is enough for the lookup, although the section's raw size of 0x400
  // reaches beyond the end.
  StoreU32(&file[entry + 20], static_cast<uint32_t>(file.size() - 1));
  EXPECT_EQ(Locate(file, s).status, SectionLookup::kFound);
}

// What is left of a build: bytes holds the part of the buffer that was filled, size the size
// reported for the image. The two can differ, as bytes is empty when the whole file is the image.
struct ImageResult {
  CorruptionCode code;
  std::vector<uint8_t> bytes;
  uint64_t size;
};

ImageResult Image(const std::vector<uint8_t>& file, const EngineImageRequest& request) {
  MemoryByteSource source(file.data(), file.size());
  PayloadSection s;
  EXPECT_EQ(LocatePayloadSection(source, s).status, SectionLookup::kFound);
  // The buffer size depends on the options, so it has to be asked for with the same ones that the
  // build gets.
  std::vector<uint8_t> buffer(EngineImageBufferSize(source, s, request.productOptions));
  EngineImage image;
  CorruptionCode code = BuildEngineImage(source, s, request, buffer.data(), buffer.size(), image);
  buffer.resize(image.length);
  return {code, buffer, image.size};
}

TEST(EngineImage, SectionInTheMiddleIsCutOutAndTheLaterEntriesMoveDown) {
  // ".setup" lies at 0x600 to 0xA00, between ".text" and ".data", so there are both bytes to keep
  // in place and bytes to move.
  const std::vector<FakeSection> with = FourWithSetupAt(1);
  std::vector<uint8_t> file = FakePe(with, 0x30);
  ImageResult r = Image(file, {ProductOption::kKeepAfterSection, false, 0});
  ASSERT_EQ(r.code, CorruptionCode::kNone);
  ASSERT_EQ(r.bytes.size(), file.size() - 0x400);
  EXPECT_EQ(r.size, r.bytes.size());

  EXPECT_EQ(LoadU16(&r.bytes[kPe + 6]), 4);
  // The size of initialised data and the size of the image both shrink by the raw size of the
  // section taken out.
  EXPECT_EQ(LoadU32(&r.bytes[kPe + 32]), 0x5000u - 0x400u);
  EXPECT_EQ(LoadU32(&r.bytes[kPe + 80]), 0x20000u - 0x400u);
  const char* names[] = {".text", ".data", ".rdata", ".idata"};
  // ".data" began at 0xA00 and is now expected at 0x600, still filled with 0x12 from its old index
  // 2. ".text" came before the cut and keeps its offset and its fill of 0x10.
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t* e = &r.bytes[kTable + 40 * i];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e)), names[i]) << i;
    const uint32_t offset = LoadU32(e + 20);
    // Every section's raw data is still where its entry says, bytes and all.
    const size_t original = i == 0 ? 0 : i + 1;
    ASSERT_LT(offset, r.bytes.size());
    EXPECT_EQ(r.bytes[offset], 0x10 + original) << i;
  }
  // The slot of the old last entry took the zeros that followed the table.
  for (size_t b = 0; b < 40; ++b) EXPECT_EQ(r.bytes[kTable + 40 * 4 + b], 0) << b;
  // The bytes after the last section follow the kept sections.
  EXPECT_EQ(r.bytes.back(), 0xEE);
}

TEST(EngineImage, WithoutKeepAfterSectionTheImageIsTheWholeFile) {
  std::vector<uint8_t> file = FakePe(FourWithSetupAt(4), 0x30);
  ImageResult r = Image(file, {0, false, 0});
  EXPECT_EQ(r.code, CorruptionCode::kNone);
  // No bytes are copied into the buffer here; only the size is reported.
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_EQ(r.size, file.size());
}

TEST(EngineImage, EngineChecksumCoversTheBytesBeforeTheSectionFromTheCheckSumField) {
  std::vector<uint8_t> file = FakePe(FourWithSetupAt(4));
  const uint32_t rawOffset = 0x400 + 4 * 0x200;
  // The sum starts at offset 92 of the PE header, just behind the four-byte checksum field at 88,
  // and ends where the section's raw data begins at 0xC00: 3072 - 128 - 92 = 2852 bytes.
  const uint32_t good = TextHash(file.data() + kPe + 92, static_cast<int32_t>(rawOffset - kPe - 92));
  EXPECT_EQ(Image(file, {0, true, good}).code, CorruptionCode::kNone);
  EXPECT_EQ(Image(file, {0, true, good + 1}).code, CorruptionCode::kEngineChecksum);
  // Not asked for: not tested.
  EXPECT_EQ(Image(file, {0, false, good + 1}).code, CorruptionCode::kNone);
  // The PE checksum field itself is outside the sum.
  StoreU32(&file[kPe + 88], 0x12345678);
  EXPECT_EQ(Image(file, {0, true, good}).code, CorruptionCode::kNone);
  // The last byte inside the range, so a sum that stopped one byte early would miss the change.
  file[rawOffset - 1] ^= 1;
  EXPECT_EQ(Image(file, {0, true, good}).code, CorruptionCode::kEngineChecksum);
}

TEST(EngineImage, UnreadableEngineBytesAre35And42) {
  std::vector<uint8_t> file = FakePe(FourWithSetupAt(4), 0x20);
  MemoryByteSource source(file.data(), file.size());
  PayloadSection s;
  ASSERT_EQ(LocatePayloadSection(source, s).status, SectionLookup::kFound);
  EngineImage image;
  // Sized for the larger request, so the later calls fail because of the source and not for lack
  // of room.
  std::vector<uint8_t> buffer(EngineImageBufferSize(source, s, ProductOption::kKeepAfterSection));
  // A buffer too small for the bytes before the section: they cannot be read.
  EXPECT_EQ(BuildEngineImage(source, s, {ProductOption::kKeepAfterSection, false, 0}, buffer.data(),
                             s.rawDataOffset - 1, image),
            CorruptionCode::kCannotReadEngine);

  // A source that fails every read past the section.
  class ShortReads final : public ByteSource {
   public:
    ShortReads(const std::vector<uint8_t>& f, uint64_t limit) : inner_(f.data(), f.size()), limit_(limit) {}
    // Reports the full size, so that the failure shows up in the read itself and not in a size
    // check before it.
    uint64_t Size() const override { return inner_.Size(); }
    bool Read(uint64_t offset, void* out, size_t size) const override {
      return offset + size <= limit_ && inner_.Read(offset, out, size);
    }

   private:
    MemoryByteSource inner_;
    uint64_t limit_;
  };
  // The limit falls where the 0x20 bytes after the section begin: the bytes before the section can
  // still be read, those behind it cannot.
  ShortReads afterFails(file, file.size() - 0x20);
  EXPECT_EQ(BuildEngineImage(afterFails, s, {ProductOption::kKeepAfterSection, false, 0}, buffer.data(), buffer.size(),
                             image),
            CorruptionCode::kCannotReadAfterSection);
  // The engine bytes are needed even when neither the checksum nor the bytes after the section are
  // asked for, so this fails as well.
  ShortReads beforeFails(file, 0x100);
  EXPECT_EQ(BuildEngineImage(beforeFails, s, {0, false, 0}, buffer.data(), buffer.size(), image),
            CorruptionCode::kCannotReadEngine);
}

TEST(EngineImage, PatchRefusesHeadersOutsideTheImage) {
  PayloadSection s;
  s.peHeaderOffset = kPe;
  s.sectionCount = 5;
  s.sectionTableOffset = kTable;
  s.entryIndex = 4;
  s.rawSize = 0x200;
  // Ends 40 bytes into the PE header, before the size of image field at 80 and the section table.
  std::vector<uint8_t> small(kPe + 40, 0);
  EXPECT_FALSE(PatchEngineImage(small.data(), small.size(), s));
  // With five sections the valid indexes are 0 to 4. The second buffer is large enough for the
  // headers and the table, so the index alone is the reason for the refusal.
  s.entryIndex = 5;
  std::vector<uint8_t> big(0x1000, 0);
  EXPECT_FALSE(PatchEngineImage(big.data(), big.size(), s));
}

}  // namespace
}  // namespace tv
