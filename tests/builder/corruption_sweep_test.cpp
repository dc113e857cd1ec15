// Every single byte of a small setup's script block and archive, flipped with
// xor 0x01 and with xor 0xFF, through the checks of `tolvarine verify` (the
// engine's own readers): each change is found with a corruption code, or the
// script decodes to exactly the same bytes as before, so the setup is the
// same setup. Nothing may crash on the way (the host build runs with ASan and
// UBSan).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Build.h"
#include "Project.h"
#include "SetupFile.h"
#include "Verify.h"
#include "builder_support.h"
#include "payload/ScriptReader.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

struct Region {
  const char* what;
  size_t start;  // file offset
  size_t size;
};

std::vector<uint8_t> DecodedScript(const std::vector<uint8_t>& bytes) {
  SetupFile setup;
  std::vector<uint8_t> script;
  if (ParseSetupBytes(bytes, setup).status != SetupLoad::kOk) return script;
  const std::span<const uint8_t> block = ScriptBlock(setup);
  if (DecodeScriptBlock(block, setup.header.scriptChecksum, setup.header.productOptions,
                        setup.header.enciphered ? setup.header.cipherKey : nullptr, script) != CorruptionCode::kNone)
    script.clear();
  return script;
}

TEST(CorruptionSweep, EveryFlippedByteOfScriptAndArchiveIsFound) {
  tvtest::ScratchFolder scratch("corruption_sweep");
  tvtest::WriteText(scratch.Path() / "bin" / "readme.txt", "A file to install.\r\n");
  tvtest::WriteText(scratch.Path() / "bin" / "data" / "table.csv", "a,b,c\r\n1,2,3\r\n4,5,6\r\n");
  // Bytes that do not compress give the archive about as many bytes as the script block.
  std::string noise;
  for (uint32_t x = 1; noise.size() < 4400;) {
    x = x * 1103515245u + 12345u;
    noise += static_cast<char>(x >> 16);
  }
  tvtest::WriteText(scratch.Path() / "bin" / "data" / "noise.bin", noise);
  Project project;
  std::string error;
  ASSERT_TRUE(LoadProjectText("[product]\nname = \"Sweep\"\nversion = \"1.0\"\n[[files]]\nsource = \"bin/**\"\n",
                              scratch.Path() / "tolvarine.toml", project, error))
      << error;
  std::vector<uint8_t> built;
  ASSERT_TRUE(BuildSetupBytes(project, tvtest::StandInEngine(), BuildOptions{}, built, error)) << error;
  ASSERT_TRUE(VerifySetupBytes(built).Ok());

  SetupFile setup;
  ASSERT_EQ(ParseSetupBytes(built, setup).status, SetupLoad::kOk);
  const size_t payload = setup.section.rawDataOffset;
  const Region regions[] = {
      {"script block", payload + setup.header.scriptOffset, static_cast<size_t>(setup.header.scriptPackedSize)},
      {"archive", payload + setup.header.archiveOffset, static_cast<size_t>(setup.header.archiveSize)},
  };
  const std::vector<uint8_t> script = DecodedScript(built);
  ASSERT_FALSE(script.empty());

  int runs = 0, found = 0, sameScript = 0;
  std::map<int, int> codes;
  auto count = [&](const VerifyOutcome& outcome) {
    ++runs;
    if (outcome.status != VerifyOutcome::Status::kCorrupt) return false;
    ++found;
    ++codes[ToInt(outcome.code)];
    return true;
  };
  // The script block: the whole of verify, from the file's bytes on.
  const Region& block = regions[0];
  for (size_t at = block.start; at < block.start + block.size; ++at) {
    for (const uint8_t mask : {uint8_t{0x01}, uint8_t{0xFF}}) {
      std::vector<uint8_t> bytes = built;
      bytes[at] ^= mask;
      const VerifyOutcome outcome = VerifySetupBytes(bytes);
      if (count(outcome)) continue;
      // Passed: only a change that decodes to the very same script is no change.
      ASSERT_TRUE(outcome.Ok()) << "script block byte " << at - block.start << " ^ " << int{mask} << ": "
                                << outcome.message;
      ASSERT_EQ(DecodedScript(bytes), script)
          << "script block byte " << at - block.start << " ^ " << int{mask} << " passed with another script";
      ++sameScript;
    }
  }
  // The archive lies after the header and the script, which read the same
  // whatever it holds: the setup is opened once, and each change goes
  // through the rest of verify, the engine image and the archive.
  const Region& archive = regions[1];
  OpenedSetup opened;
  ASSERT_EQ(ParseSetupBytes(built, opened.setup).status, SetupLoad::kOk);
  ASSERT_EQ(OpenLoadedSetup(opened), CorruptionCode::kNone);
  ASSERT_TRUE(VerifyOpenedSetup(opened).Ok());
  for (size_t at = archive.start; at < archive.start + archive.size; ++at) {
    for (const uint8_t mask : {uint8_t{0x01}, uint8_t{0xFF}}) {
      opened.setup.bytes[at] ^= mask;
      const VerifyOutcome outcome = VerifyOpenedSetup(opened);
      opened.setup.bytes[at] ^= mask;
      ASSERT_TRUE(count(outcome)) << "archive byte " << at - archive.start << " ^ " << int{mask} << " passed";
    }
  }
  std::string byCode;
  for (const auto& [code, count] : codes) byCode += " " + std::to_string(code) + ":" + std::to_string(count);
  std::printf(
      "sweep: %zu script block bytes, %zu archive bytes; %d runs, %d found, %d decode to the same "
      "script; codes%s\n",
      regions[0].size, regions[1].size, runs, found, sameScript, byCode.c_str());
  EXPECT_EQ(found + sameScript, runs);
}

}  // namespace
}  // namespace tv
