/*
 * Builds setups from small projects made in code and checks them by reading them back with the
 * payload's own reader classes. BuildFixture writes the sources into a scratch folder and
 * describes them in a Project, Build turns that into setup bytes, and ReadBack parses these, loads
 * the settings, checks the archive and returns the records' data for comparison with the sources.
 * The settings have to be loaded before the archive is located, since they tell where it lies.
 * Further tests cover thread counts, damaged bytes, sources that change or vanish, and outputs
 * that are replaced whole or left alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "Build.h"
#include "PieceCompression.h"
#include "SetupFile.h"
#include "builder_support.h"
#include "lib/text/TextHash.h"
#include "payload/ArchiveInflate.h"
#include "payload/ArchiveReader.h"
#include "payload/ByteCursor.h"
#include "payload/ScriptReader.h"

namespace tv {
namespace {

// The units of a u"" literal have 16 bits on Windows and Linux alike, so the cast holds only as
// long as WChar is 16 bits wide too.
String W(const char16_t* text) { return String::Wide(reinterpret_cast<const WChar*>(text)); }

// A small project made in code: two files, one of them in a sub-folder.
class BuildFixture : public ::testing::Test {
 protected:
  BuildFixture() : scratch_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // Writes both sources anew on each call, so a test that removed or changed one gets it back by
  // calling this again. The Project refers to them by path, so scratch_ must still exist when it
  // is built.
  Project MakeProject() {
    tvtest::WriteText(scratch_.Path() / "src/readme.txt", "Hello, world.\r\n");
    std::vector<uint8_t> big(300000);
    // Keeps bits 13 to 20 of the product, which are the same for a 32-bit and a 64-bit size_t.
    // Byte 0 is 0 and byte 1 is 0x9E3779B1 >> 13 = 0x4F1BB, cut to 0xBB, so the contents vary yet
    // repeat from run to run.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    tvtest::WriteBytes(scratch_.Path() / "src/bin/app.exe", big);
    Project p;
    p.file = scratch_.Path() / "project.toml";
    p.dir = scratch_.Path();
    p.settings.ProductName = "Hello";
    p.settings.SetScriptOption(ScriptOption::kCompressedArchive, true);
    p.settings.ProductOptions = ProductOption::kKeepAfterSection;
    p.settings.Languages.Names.Append(W(u"English"));
    p.settings.Languages.Texts.Append().Append(W(u"Hello setup"));
    ProjectFile readme;
    readme.fields.name = "readme.txt";
    readme.fields.date = FileStamp{2024, 3, 31, 1, 30, 0};
    readme.source = scratch_.Path() / "src/readme.txt";
    ProjectFile app;
    app.fields.name = "bin\\app.exe";
    app.fields.kind = FileKind::kVersioned;
    app.fields.date = FileStamp{2023, 12, 1, 23, 59, 58};
    app.source = scratch_.Path() / "src/bin/app.exe";
    p.files = {readme, app};
    return p;
  }

  // A failed build is reported but doesn't end the test, so the result can be empty; callers that
  // compare two results have to rule that out.
  std::vector<uint8_t> Build(const Project& p, unsigned threads = 0) {
    std::vector<uint8_t> setup;
    std::string error;
    BuildOptions options;
    options.threads = threads;
    EXPECT_TRUE(BuildSetupBytes(p, tvtest::StandInEngine(), options, setup, error)) << error;
    return setup;
  }

  tvtest::ScratchFolder scratch_;
};

// Reads a built setup back the way the engine does and returns its records' data.
std::vector<std::vector<uint8_t>> ReadBack(const std::vector<uint8_t>& bytes, Settings& settings) {
  SetupFile setup;
  SetupLoadResult loaded = ParseSetupBytes(bytes, setup);
  EXPECT_EQ(loaded.status, SetupLoad::kOk) << loaded.message;
  if (loaded.status != SetupLoad::kOk) return {};
  EXPECT_EQ(LoadSetupSettings(setup, settings), CorruptionCode::kNone);
  ArchiveFacts facts{setup.header.archiveSize, setup.header.archiveChecksum, setup.header.recordCount, {}};
  for (int32_t i = 0; i < facts.recordCount; ++i) facts.sizeList.push_back(SizeListEntry(setup.header, i));
  const std::span<const uint8_t> archive = ArchiveBytes(setup, settings.ArchiveInFile != 0);
  EXPECT_EQ(archive.size(), static_cast<size_t>(setup.header.archiveSize));
  MemoryArchiveSource source(archive.data(), archive.size());
  EXPECT_TRUE(CheckArchive(source, {0, static_cast<int64_t>(archive.size())}, facts).Ok());
  ArchiveOptions options{settings.HasScriptOption(ScriptOption::kCompressedArchive),
                         setup.header.enciphered ? setup.header.cipherKey : nullptr};
  // source and setup are declared before the reader and so outlive it. A setup that isn't
  // enciphered passes a null key.
  ArchiveReader reader(source, 0, facts, options);
  std::vector<std::vector<uint8_t>> data;
  FileRecord record;
  while (!reader.AtEnd()) {
    ArchiveResult r = reader.Next(record);
    EXPECT_TRUE(r.Ok()) << ToInt(r.code);
    if (!r.Ok()) break;
    // A record may have no data block: the length then counts as 0 whatever dataSize says, so no
    // range is built on a null pointer.
    std::vector<uint8_t> bytes(record.data, record.data + (record.data ? record.dataSize : 0));
    std::span<const uint8_t> piece;
    // Drains the stream until a call fails or hands back an empty piece, so a file that comes in
    // several pieces ends up in one vector.
    while (record.stream && record.stream->NextPiece(piece) && !piece.empty())
      bytes.insert(bytes.end(), piece.begin(), piece.end());
    data.push_back(std::move(bytes));
  }
  EXPECT_TRUE(reader.Finish().Ok());

  // The engine checksum in the header is that of the engine image as the engine computes it.
  MemoryByteSource file(setup.bytes.data(), setup.bytes.size());
  std::vector<uint8_t> buffer(EngineImageBufferSize(file, setup.section, setup.header.productOptions));
  EngineImage image;
  EXPECT_EQ(BuildEngineImage(file, setup.section, {setup.header.productOptions, true, setup.header.engineChecksum},
                             buffer.data(), buffer.size(), image),
            CorruptionCode::kNone);
  return data;
}

TEST_F(BuildFixture, TheSetupReadsBackWithEveryFileAndSetting) {
  struct Variant {
    const char* name;
    bool cipher;
    bool archiveInFile;
    bool compressed;
  };
  for (Variant v : {Variant{"scrambled", false, false, true}, Variant{"enciphered", true, false, true},
                    Variant{"in file", false, true, true}, Variant{"stored", true, true, false}}) {
    Project p = MakeProject();
    if (v.cipher) p.cipherKey = CipherKey{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    p.settings.ArchiveInFile = v.archiveInFile ? 1 : 0;
    p.settings.SetScriptOption(ScriptOption::kCompressedArchive, v.compressed);
    const std::vector<uint8_t> setup = Build(p);
    Settings settings;
    const std::vector<std::vector<uint8_t>> data = ReadBack(setup, settings);
    EXPECT_STREQ(settings.ProductName.c_str(), "Hello") << v.name;
    // The project gets only a key, and MakeProject doesn't set kEnciphered, so the flag seen here
    // has to come out of building and loading.
    EXPECT_EQ((settings.ProductOptions & ProductOption::kEnciphered) != 0, v.cipher) << v.name;
    ASSERT_EQ(data.size(), 2u) << v.name;
    EXPECT_EQ(data[0], tvtest::ReadBytes(p.files[0].source)) << v.name;
    EXPECT_EQ(data[1], tvtest::ReadBytes(p.files[1].source)) << v.name;
  }
}

TEST_F(BuildFixture, AnArchiveKeptInTheFileRunsToItsEnd) {
  Project p = MakeProject();
  p.settings.ArchiveInFile = 1;
  std::vector<uint8_t> bytes = Build(p);
  SetupFile setup;
  ASSERT_EQ(ParseSetupBytes(bytes, setup).status, SetupLoad::kOk);
  EXPECT_EQ(setup.section.rawDataOffset + static_cast<size_t>(setup.header.payloadSize), bytes.size());
  EXPECT_EQ(ArchiveBytes(setup, true).size(), static_cast<size_t>(setup.header.archiveSize));
  // The archive follows the section's raw data, so the loader never maps it ...
  EXPECT_EQ(setup.section.rawSize, setup.header.archiveOffset);
  // ... and the uninstaller's image, cut from what follows the payload, leaves it out.
  MemoryByteSource file(bytes.data(), bytes.size());
  PayloadSection section = setup.section;
  // The image keeps what follows payloadEnd, so the end is set behind the archive: raw data
  // offset, plus archive offset, plus archive size. Nothing follows the archive in this file,
  // which leaves an image length of just rawDataOffset.
  section.payloadEnd =
      section.rawDataOffset + setup.header.archiveOffset + static_cast<uint64_t>(setup.header.archiveSize);
  std::vector<uint8_t> buffer(EngineImageBufferSize(file, section, ProductOption::kKeepAfterSection));
  EngineImage image;
  ASSERT_EQ(BuildEngineImage(file, section, {ProductOption::kKeepAfterSection, false, 0}, buffer.data(), buffer.size(),
                             image),
            CorruptionCode::kNone);
  EXPECT_EQ(image.length, setup.section.rawDataOffset);
  // One byte appended after the build: the archive's available length no longer matches (46).
  bytes.push_back(0);
  // With the archive in the file, ArchiveBytes runs to the end of the file and doesn't stop at
  // archiveSize. Parsing alone accepts the extra byte; the length shows it.
  SetupFile longer;
  ASSERT_EQ(ParseSetupBytes(bytes, longer).status, SetupLoad::kOk);
  EXPECT_EQ(ArchiveBytes(longer, true).size(), static_cast<size_t>(longer.header.archiveSize) + 1);
}

// Lowers the number of files the process may hold open, for the length of a test (the C
// runtime of the Win32 build stops at 512 open streams by itself).
class OpenFileLimit {
 public:
  explicit OpenFileLimit(unsigned limit) {
#ifndef _WIN32
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lower = saved_;
    // Only the soft limit is lowered, and it is never raised: 256 asked for under a limit of 1024
    // gives 256, under 100 it stays 100. With rlim_max untouched, the destructor may set the old
    // value again without privileges.
    lower.rlim_cur = std::min<rlim_t>(limit, saved_.rlim_cur);
    setrlimit(RLIMIT_NOFILE, &lower);
#else
    (void)limit;
#endif
  }
  ~OpenFileLimit() {
#ifndef _WIN32
    setrlimit(RLIMIT_NOFILE, &saved_);
#endif
  }

 private:
#ifndef _WIN32
  rlimit saved_{};
#endif
};

TEST_F(BuildFixture, AProjectOfManyFilesNeverHoldsThemAllOpen) {
  Project p = MakeProject();
  // More files than a process may usually hold open at once.
  for (int i = 0; i < 1500; ++i) {
    ProjectFile file;
    file.fields.name = "many\\" + std::to_string(i) + ".txt";
    file.source = scratch_.Path() / "many" / (std::to_string(i) + ".txt");
    tvtest::WriteText(file.source, std::to_string(i));
    p.files.push_back(file);
  }
  std::vector<uint8_t> setup;
  {
    // The limit spans the build alone: the sources are written before it, and the setup is read
    // back after it.
    OpenFileLimit limit(256);
    setup = Build(p);
  }
  Settings settings;
  // The 1500 files plus the two of MakeProject.
  EXPECT_EQ(ReadBack(setup, settings).size(), 1502u);
}

TEST_F(BuildFixture, TwoBuildsAreByteIdenticalWhateverTheThreadCount) {
  const Project p = MakeProject();
  const std::vector<uint8_t> first = Build(p, 1);
  const std::vector<uint8_t> second = Build(p, 4);
  // Two failed builds would both be empty and compare equal, so an empty result ends the test
  // here.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST_F(BuildFixture, OneChangedByteOfScriptOrArchiveIsFound) {
  const std::vector<uint8_t> built = Build(MakeProject());
  SetupFile setup;
  ASSERT_EQ(ParseSetupBytes(built, setup).status, SetupLoad::kOk);
  const size_t script = setup.section.rawDataOffset + setup.header.scriptOffset;
  const size_t archive = setup.section.rawDataOffset + setup.header.archiveOffset;
  // Touches the first and a middle byte of the packed script, two bytes near the archive's start,
  // and its very last byte, which a check that stopped one byte short would miss.
  for (size_t at : {script, script + setup.header.scriptPackedSize / 2, archive + 3, archive + 100,
                    archive + setup.header.archiveSize - 1}) {
    std::vector<uint8_t> bytes = built;
    bytes[at] ^= 0x01;
    SetupFile tampered;
    ASSERT_EQ(ParseSetupBytes(bytes, tampered).status, SetupLoad::kOk);
    Settings settings;
    const CorruptionCode scriptCode = LoadSetupSettings(tampered, settings);
    // The script lies ahead of the archive, so a lower position is one of the script's, and
    // loading the settings already has to fail.
    if (at < archive) {
      EXPECT_NE(scriptCode, CorruptionCode::kNone) << at;
      continue;
    }
    ASSERT_EQ(scriptCode, CorruptionCode::kNone);
    ArchiveFacts facts{tampered.header.archiveSize, tampered.header.archiveChecksum, tampered.header.recordCount, {}};
    const std::span<const uint8_t> bytesOfArchive = ArchiveBytes(tampered, false);
    MemoryArchiveSource source(bytesOfArchive.data(), bytesOfArchive.size());
    EXPECT_EQ(CheckArchive(source, {0, static_cast<int64_t>(bytesOfArchive.size())}, facts).code,
              CorruptionCode::kArchiveChecksum)
        << at;
  }
}

TEST_F(BuildFixture, AFailingBuildLeavesNoFile) {
  Project p = MakeProject();
  const std::filesystem::path out = scratch_.Path() / "out/setup.exe";
  std::filesystem::create_directories(out.parent_path());
  std::string error;
  // A source that vanished after the project was read.
  std::filesystem::remove(p.files[1].source);
  EXPECT_FALSE(BuildSetupFile(p, tvtest::StandInEnginePath(), out, {}, error));
  EXPECT_NE(error.find("app.exe"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(out.parent_path()));

  // An engine without room for the section: no output, and an earlier setup stays as it was.
  p = MakeProject();
  // MakeProject has just written app.exe again, so the engine is the only thing wrong with the
  // next build.
  tvtest::WriteText(out, "earlier build");
  std::vector<uint8_t> full = tvtest::StandInEngine();
  const uint32_t pe = LoadU32(full.data() + 60);
  // Sets SizeOfHeaders (at 84 from the PE signature) to the exact end of the section table: 24
  // bytes of signature and file header, the optional header, whose size is at 20, and 40 bytes for
  // each section counted at 6. With an optional header of 224 bytes and 3 sections that is pe + 24
  // + 224 + 120 = pe + 368, which leaves no space for another section header.
  StoreU32(&full[pe + 84], pe + 24 + LoadU16(full.data() + pe + 20) + 40u * LoadU16(full.data() + pe + 6));
  const std::filesystem::path engine = scratch_.Path() / "full-engine.exe";
  tvtest::WriteBytes(engine, full);
  EXPECT_FALSE(BuildSetupFile(p, engine, out, {}, error));
  EXPECT_NE(error.find("no room in its PE headers"), std::string::npos) << error;
  EXPECT_EQ(tvtest::ReadBytes(out),
            std::vector<uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'b', 'u', 'i', 'l', 'd'}));
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".partial"));

  // And a good build replaces it whole.
  ASSERT_TRUE(BuildSetupFile(p, tvtest::StandInEnginePath(), out, {}, error)) << error;
  EXPECT_EQ(tvtest::ReadBytes(out), Build(p));
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".partial"));
}

TEST_F(BuildFixture, ASourceWrittenWhileItIsPackedStopsTheBuildWithItsName) {
  struct Case {
    const char* what;
    bool sinceLoading;  // written between loading and packing, else during the packing
  };
  for (const Case c : {Case{"after loading", true}, Case{"while packing", false}}) {
    Project p = MakeProject();
    const std::filesystem::path app = p.files[1].source;
    std::error_code ec;
    p.files[1].sourceTime = std::filesystem::last_write_time(app, ec);
    const auto later = p.files[1].sourceTime + std::chrono::seconds(5);
    BuildOptions options;
    options.threads = 1;
    if (c.sinceLoading) {
      std::filesystem::last_write_time(app, later);
    } else {
      // Larger than two pieces of the archive: the first holds the readme and
      // the start of app.exe; with one thread the reader is one piece ahead of
      // the writing, so the last piece is read after this call.
      tvtest::WriteBytes(app, std::vector<uint8_t>(2 * kArchivePieceSize + 1000, 0x5A));
      // Writing the larger file moved its time, so it is read again; with the old time the build
      // would stop over a change since loading and miss the case meant here.
      p.files[1].sourceTime = std::filesystem::last_write_time(app, ec);
      options.progress = [&](uint64_t, uint64_t) {
        // The stream is a temporary and closes at the end of this statement, so its write is done
        // before the time is set; a later close could replace that time.
        std::ofstream(app, std::ios::binary | std::ios::app) << "appended";
        std::filesystem::last_write_time(app, later);
      };
    }
    std::vector<uint8_t> setup;
    std::string error;
    EXPECT_FALSE(BuildSetupBytes(p, tvtest::StandInEngine(), options, setup, error)) << c.what;
    EXPECT_NE(error.find("app.exe changed while it was packed"), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(BuildFixture, AnOutputThatCannotBeWrittenNamesThePathAndTheReason) {
  const Project p = MakeProject();
  std::string error;
  const std::filesystem::path out = scratch_.Path() / "no such folder/setup.exe";
  EXPECT_FALSE(BuildSetupFile(p, tvtest::StandInEnginePath(), out, {}, error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  EXPECT_NE(error.find("setup.exe.partial: No such file or directory"), std::string::npos) << error;
}

// Text, random bytes and runs, as a product's files mix them.
std::vector<uint8_t> MixedBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  // The generator depends on seed alone, so the same size and seed give the same bytes, and a test
  // can call this again to get the expected data. With seed 0, x starts at 7 and the first byte is
  // 108.
  uint32_t x = seed * 2654435761u + 7;
  const char* words[] = {"install ", "folder ", "record ", "archive ", "block ", "version\r\n"};
  while (bytes.size() < size) {
    x = x * 1103515245u + 12345u;
    // The kind changes with each 64 KiB written: random bytes, then words, then runs. At 70000
    // bytes the quotient is 1, so words follow.
    const int kind = static_cast<int>((bytes.size() / 65536) % 3);
    if (kind == 0) {
      bytes.push_back(static_cast<uint8_t>(x >> 16));
    } else if (kind == 1) {
      for (const char* c = words[(x >> 16) % 6]; *c; ++c) bytes.push_back(static_cast<uint8_t>(*c));
    } else {
      bytes.insert(bytes.end(), 64 + (x >> 20) % 512, static_cast<uint8_t>(x >> 8));
    }
  }
  // Words and runs (64 to 575 bytes each) can overshoot size, so the tail is cut off.
  bytes.resize(size);
  return bytes;
}

TEST(PieceCompression, EveryLevelWritesStreamsTheEnginesInflaterReads) {
  const std::vector<uint8_t> piece = MixedBytes(kArchivePieceSize, 3);
  for (int level : {1, kDefaultCompressionLevel, 9, 12}) {
    std::vector<uint8_t> packed;
    ASSERT_TRUE(CompressPiece(level, piece.data(), piece.size(), {}, packed)) << level;
    WorkBuffer inflated;
    ASSERT_TRUE(InflateArchiveBlock(packed.data(), packed.size(), inflated)) << level;
    // The sizes are compared first, so memcmp cannot read past the inflated data.
    ASSERT_EQ(inflated.Size(), piece.size()) << level;
    EXPECT_EQ(std::memcmp(inflated.Data(), piece.data(), piece.size()), 0) << level;
  }
}

TEST_F(BuildFixture, ManyBlocksAreByteIdenticalForAnyThreadCountAndThroughTheFile) {
  // Files over several blocks, one spanning three: pieces are packed out of
  // order by the workers and must still be written in order.
  Project p = MakeProject();
  // The first file is longer than three pieces, so it cannot fit into fewer than four.
  const size_t sizes[] = {3 * kArchivePieceSize + 12345, 700000, 5 * 1024 * 1024};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    ProjectFile file;
    file.fields.name = "data" + std::to_string(i) + ".bin";
    file.source = scratch_.Path() / ("src/data" + std::to_string(i) + ".bin");
    tvtest::WriteBytes(file.source, MixedBytes(sizes[i], static_cast<uint32_t>(i)));
    p.files.push_back(file);
  }
  const std::vector<uint8_t> one = Build(p, 1);
  ASSERT_FALSE(one.empty());
  for (unsigned threads : {2u, 3u, 7u, 16u}) EXPECT_EQ(Build(p, threads), one) << threads;
  // The file form streams the archive through a spool file; the same bytes.
  const std::filesystem::path out = scratch_.Path() / "out/setup.exe";
  std::filesystem::create_directories(out.parent_path());
  std::string error;
  BuildOptions options;
  options.threads = 5;
  ASSERT_TRUE(BuildSetupFile(p, tvtest::StandInEnginePath(), out, options, error)) << error;
  EXPECT_EQ(tvtest::ReadBytes(out), one);
  // Only setup.exe may be left in the folder: neither the spool file nor a partial output stays
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.parent_path()), {}), 1);
  Settings settings;
  const auto data = ReadBack(one, settings);
  ASSERT_EQ(data.size(), p.files.size());
  // Records keep the project's order, with the readme and app.exe at 0 and 1, so data0.bin is
  // found at index 2.
  for (size_t i = 0; i < std::size(sizes); ++i) EXPECT_EQ(data[2 + i], MixedBytes(sizes[i], static_cast<uint32_t>(i)));
}

}  // namespace
}  // namespace tv
