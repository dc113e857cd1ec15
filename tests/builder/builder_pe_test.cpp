/*
 * Appends a payload to a PE engine as a section of its own, then cuts the engine back out and
 * compares it byte for byte. PlanSetupSection works out the section, EngineWithSection writes the
 * engine with changed headers, and the payload and its padding follow in that order. The reading
 * side starts from the finished bytes alone: LocatePayloadSection finds the section and
 * BuildEngineImage undoes the header changes. The remaining tests check single header fields and
 * the refusal of engines that cannot take another section.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "PeAppend.h"
#include "builder_support.h"
#include "lib/text/TextHash.h"
#include "payload/ByteCursor.h"
#include "payload/ByteSink.h"
#include "payload/PeSections.h"

namespace tv {
namespace {

// The pattern repeats after 256 bytes and holds each byte value once in that span, so a shifted or
// zero-filled payload does not compare equal.
std::vector<uint8_t> Payload(size_t size) {
  std::vector<uint8_t> payload(size);
  for (size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(i * 7 + 1);
  return payload;
}

// The engine with a payload section, as the build command lays it out.
std::vector<uint8_t> WithSection(const std::vector<uint8_t>& engine, const std::vector<uint8_t>& payload, bool exact,
                                 SectionPlan& plan) {
  std::string error;
  // A fatal ASSERT needs a function that returns void, so a failed plan is only recorded here and
  // the file is still put together.
  EXPECT_TRUE(PlanSetupSection(engine, payload.size(), exact, plan, error)) << error;
  std::vector<uint8_t> file = EngineWithSection(engine, plan);
  file.insert(file.end(), payload.begin(), payload.end());
  file.resize(file.size() + SectionPadding(plan, payload.size()), 0);
  return file;
}

TEST(PeAppend, TheEngineImageCutFromTheSetupIsTheEngineItself) {
  const std::vector<uint8_t> engine = tvtest::StandInEngine();
  ASSERT_GT(engine.size(), 1024u);
  ASSERT_EQ(engine.size() % 512, 0u) << "a linker's output ends on its file alignment";
  // The sizes cover a section that is nearly all padding, one that fills 0x1000 bytes exactly, and
  // one of 70000 bytes that rounds up to 0x12000.
  for (size_t payloadSize : {size_t{1}, size_t{4096}, size_t{70000}}) {
    SectionPlan plan;
    const std::vector<uint8_t> payload = Payload(payloadSize);
    const std::vector<uint8_t> setup = WithSection(engine, payload, false, plan);

    MemoryByteSource source(setup.data(), setup.size());
    PayloadSection section;
    ASSERT_EQ(LocatePayloadSection(source, section).status, SectionLookup::kFound);
    EXPECT_EQ(section.rawDataOffset, engine.size());
    EXPECT_EQ(section.rawSize % 0x1000, 0u);
    EXPECT_EQ(section.entryIndex + 1u, section.sectionCount) << "the payload section comes last";
    EXPECT_EQ(std::memcmp(setup.data() + section.rawDataOffset, payload.data(), payload.size()), 0);

    // The engine checksum the build writes is the one the engine computes.
    const size_t from = section.peHeaderOffset + kPeEngineChecksumStart;
    // The hash runs over the setup, whose headers already describe the added section, and stops
    // where the payload begins.
    const uint32_t checksum = TextHash(setup.data() + from, static_cast<int32_t>(section.rawDataOffset - from));
    const EngineImageRequest request{ProductOption::kKeepAfterSection, true, checksum};
    std::vector<uint8_t> buffer(EngineImageBufferSize(source, section, request.productOptions));
    EngineImage image;
    ASSERT_EQ(BuildEngineImage(source, section, request, buffer.data(), buffer.size(), image), CorruptionCode::kNone);
    // The buffer was sized before the image was built, so it is cut to the length actually written
    // before the two are compared.
    buffer.resize(image.length);
    EXPECT_EQ(buffer, engine) << "payload of " << payloadSize << " bytes";

    // The patched image is a PE with one section less and no payload section.
    MemoryByteSource imageSource(buffer.data(), buffer.size());
    PayloadSection none;
    EXPECT_EQ(LocatePayloadSection(imageSource, none).status, SectionLookup::kNoInstallationData);
  }
}

TEST(PeAppend, HeadersAreFixedUpForTheNewSection) {
  const std::vector<uint8_t> engine = tvtest::StandInEngine();
  SectionPlan plan;
  const std::vector<uint8_t> setup = WithSection(engine, Payload(5000), false, plan);
  // Offset 60 of the MZ header holds the offset of the PE header, from which the fields below are
  // counted.
  const uint32_t pe = LoadU32(engine.data() + 60);
  EXPECT_EQ(LoadU16(setup.data() + pe + 6), LoadU16(engine.data() + pe + 6) + 1);
  // The size of initialized data and the size of the image both grow by the padded section: 5000
  // bytes round up to 0x2000.
  EXPECT_EQ(LoadU32(setup.data() + pe + 32), LoadU32(engine.data() + pe + 32) + 0x2000u);
  EXPECT_EQ(LoadU32(setup.data() + pe + 80), LoadU32(engine.data() + pe + 80) + 0x2000u);
  // The new section is mapped where the old image ended, so it overlaps no existing section.
  EXPECT_EQ(plan.virtualAddress, LoadU32(engine.data() + pe + 80));
  const uint8_t* entry = setup.data() + plan.entryOffset;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry), 6), ".setup");
  // The virtual size keeps the true payload length of 5000, which is how the padding can be told
  // from the data.
  EXPECT_EQ(LoadU32(entry + 8), 5000u);
  // These flags mark the section as initialized data that can be read, neither written nor
  // executed.
  EXPECT_EQ(LoadU32(entry + 36), 0x40000040u);
  EXPECT_EQ(setup.size(), engine.size() + 0x2000u);
}

TEST(PeAppend, AnArchiveKeptInTheFileEndsTheFile) {
  const std::vector<uint8_t> engine = tvtest::StandInEngine();
  SectionPlan plan;
  const std::vector<uint8_t> payload = Payload(5001);
  const std::vector<uint8_t> setup = WithSection(engine, payload, true, plan);
  EXPECT_EQ(plan.rawSize, 5001u);
  EXPECT_EQ(setup.size(), engine.size() + 5001u);
  // The last payload byte is 5000 * 7 + 1 modulo 256, which is 185, so a trailing zero of padding
  // would be noticed.
  EXPECT_EQ(setup.back(), payload.back());
  // Even so the engine image cut from it is the engine.
  MemoryByteSource source(setup.data(), setup.size());
  PayloadSection section;
  ASSERT_EQ(LocatePayloadSection(source, section).status, SectionLookup::kFound);
  std::vector<uint8_t> image(EngineImageBufferSize(source, section, ProductOption::kKeepAfterSection));
  EngineImage built;
  ASSERT_EQ(BuildEngineImage(source, section, {ProductOption::kKeepAfterSection, false, 0}, image.data(), image.size(),
                             built),
            CorruptionCode::kNone);
  image.resize(built.length);
  EXPECT_EQ(image, engine);
}

struct Refusal {
  const char* name;
  // Damages a copy of the engine in one place; tableEnd is the offset just past its last section
  // header.
  std::function<void(std::vector<uint8_t>&, uint32_t pe, uint32_t tableEnd)> spoil;
  const char* message;
};

TEST(PeAppend, EnginesThatCannotTakeTheSectionAreRefusedWithAReason) {
  const std::vector<uint8_t> engine = tvtest::StandInEngine();
  const uint32_t pe = LoadU32(engine.data() + 60);
  // The section table follows the 24 bytes of PE signature and file header and the optional
  // header, with 40 bytes for each section.
  const uint32_t tableEnd = pe + 24 + LoadU16(engine.data() + pe + 20) + 40u * LoadU16(engine.data() + pe + 6);
  // Room for one more entry is not enough: headers that end at tableEnd + 40 are refused, and so
  // is a used byte at that offset, just behind the new entry.
  const Refusal refusals[] = {
      {"not MZ", [](std::vector<uint8_t>& b, uint32_t, uint32_t) { b[0] = 'X'; }, "not an MZ"},
      {"PE32+", [](std::vector<uint8_t>& b, uint32_t p, uint32_t) { StoreU16(&b[p + 24], 0x20B); }, "PE32"},
      {"headers full", [](std::vector<uint8_t>& b, uint32_t p, uint32_t end) { StoreU32(&b[p + 84], end + 40); },
       "no room in its PE headers"},
      {"slot used", [](std::vector<uint8_t>& b, uint32_t, uint32_t end) { b[end + 3] = 1; },
       "no room in its PE headers"},
      {"slot after used", [](std::vector<uint8_t>& b, uint32_t, uint32_t end) { b[end + 40] = 1; },
       "no room in its PE headers"},
      {"has .setup",
       [](std::vector<uint8_t>& b, uint32_t, uint32_t end) { std::memcpy(&b[end - 40], ".setup\0\0", 8); },
       "already has a .setup section"},
      {"99 sections", [](std::vector<uint8_t>& b, uint32_t p, uint32_t) { StoreU16(&b[p + 6], 99); }, "4 to 99"},
      {"header offset", [](std::vector<uint8_t>& b, uint32_t, uint32_t) { StoreU32(&b[60], 4100); }, "64 to 4,096"},
  };
  for (const Refusal& r : refusals) {
    // Each case starts from a clean copy, so one fault cannot hide another and the offsets taken
    // from the engine stay right.
    std::vector<uint8_t> spoilt = engine;
    r.spoil(spoilt, pe, tableEnd);
    SectionPlan plan;
    std::string error;
    EXPECT_FALSE(PlanSetupSection(spoilt, 100, false, plan, error)) << r.name;
    EXPECT_NE(error.find(r.message), std::string::npos) << r.name << ": " << error;
  }
}

#ifdef TV_ENGINE_EXE
TEST(PeAppend, TheRealEngineHasRoomForThePayloadSection) {
  const std::vector<uint8_t> engine = tvtest::ReadBytes(tvtest::HostPath(TV_ENGINE_EXE));
  // ReadBytes gives an empty vector for a file it cannot open, so an engine that has not been
  // built skips the test instead of failing it.
  if (engine.empty()) GTEST_SKIP() << "engine.exe is not built";
  SectionPlan plan;
  std::string error;
  EXPECT_TRUE(PlanSetupSection(engine, 100000, false, plan, error)) << error;
}
#endif

}  // namespace
}  // namespace tv
