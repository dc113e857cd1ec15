// The winget manifests: the setup's digest, identifiers, quoting of project
// texts, and the exit codes taken from the engine's quiet-mode table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sha256.h"
#include "WingetManifest.h"
#include "payload/QuietExitCodes.h"

namespace tv {
namespace {

// The span only refers to the text, which has to outlive it.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(WingetSha256, KnownDigestsAcrossBlockEdges) {
  struct Case {
    std::string input;
    const char* digest;
  };
  // The 64-byte input fills one block exactly, so its padding needs a block of its own, and 1000
  // bytes run through fifteen full blocks with 40 bytes left over. The digests are in upper case,
  // and the comparison depends on that.
  const Case cases[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      // 56 bytes: the length no longer fits in the first padding block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(64, 'a'), "FFE054FE7AE0CB6DC65C3AF9B61D5209F439851DB43D0BA5997337DF154668EB"},
      {std::string(1000, 'a'), "41EDECE42D63E8D9BF515A9BA6932E1C20CBC9F5A5D134645ADB5DB1B9737EA3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha256Hex(Bytes(c.input)), c.digest) << c.input.size() << " bytes";
}

TEST(WingetIdentifier, DefaultDropsWhatAPartMayNotHold) {
  EXPECT_EQ(DefaultPackageIdentifier("Tolvarine Examples", "Hello"), "TolvarineExamples.Hello");
  // Dots inside a name are dropped as well, since each would start another part of the identifier.
  EXPECT_EQ(DefaultPackageIdentifier("A.B: C/D", "x*y?z"), "ABCD.xyz");
  // A part with nothing left becomes Unknown, so the identifier still has two parts, and the next
  // check shows a part cut to 32 characters.
  EXPECT_EQ(DefaultPackageIdentifier("", "..."), "Unknown.Unknown");
  EXPECT_EQ(DefaultPackageIdentifier(std::string(40, 'p'), "n"), std::string(32, 'p') + ".n");
  EXPECT_TRUE(IsPackageIdentifier(DefaultPackageIdentifier("Caf\xC3\xA9 Ltd", "App")));
}

TEST(WingetIdentifier, Validity) {
  struct Case {
    const char* id;
    bool valid;
  };
  // Two to eight parts are accepted: a single part and nine parts both fail, as does an empty part
  // at the start, in the middle or at the end.
  const Case cases[] = {
      {"Pub.App", true},   {"a.b.c.d.e.f.g.h", true}, {"a.b.c.d.e.f.g.h.i", false}, {"App", false},
      {"Pub..App", false}, {".Pub.App", false},       {"Pub.App.", false},          {"Pub.My App", false},
      {"Pub.A/B", false},  {"Pub.A\"B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPackageIdentifier(c.id), c.valid) << c.id;
}

TEST(WingetYaml, ProjectTextsCannotChangeTheDocument) {
  EXPECT_EQ(YamlQuoted("plain"), "\"plain\"");
  EXPECT_EQ(YamlQuoted("a: b # c"), "\"a: b # c\"");
  EXPECT_EQ(YamlQuoted("say \"hi\" \\ bye"), "\"say \\\"hi\\\" \\\\ bye\"");
  // A raw line break would let the text add a key of its own to the manifest; escaped as \x0A it
  // remains inside the quoted value.
  EXPECT_EQ(YamlQuoted("line\nInstallerType: msi"), "\"line\\x0AInstallerType: msi\"");
}

TEST(WingetManifests, InstallerListsTheQuietModeCodes) {
  WingetFacts facts;
  facts.identifier = "Pub.App";
  facts.version = "1.0";
  facts.productCode = "Pub\\App";
  facts.installerUrl = "https://example.invalid/setup.exe";
  facts.installerSha256 = std::string(64, 'A');
  const WingetManifests out = MakeWingetManifests(facts);
  const std::string& installer = out.installerFile;
  // The search text runs straight from 3010 into the next key, so it also proves that no other
  // success code is listed, not even 0.
  EXPECT_NE(installer.find("InstallerSuccessCodes:\n  - 3010\nExpectedReturnCodes:\n"), std::string::npos) << installer;
  // The expected entries are built from the engine's own table, so a failure code added there has
  // to appear in the manifest too. Success entries are skipped because they do not belong in this
  // list.
  for (const RunEndingCode& entry : kRunEndingCodes) {
    if (entry.success) continue;
    const std::string item = "  - InstallerReturnCode: " + std::to_string(entry.exitCode) +
                             "\n    ReturnResponse: " + std::string(entry.returnResponse) + "\n";
    EXPECT_NE(installer.find(item), std::string::npos) << item;
  }
  // The backslash in the product code Pub\App is doubled by the YAML quoting.
  EXPECT_NE(installer.find("ProductCode: \"Pub\\\\App\"\n"), std::string::npos);
  EXPECT_NE(installer.find("  Silent: \"/q\"\n"), std::string::npos);
  EXPECT_NE(installer.find("  Log: \"/log:\\\"<LOGPATH>\\\"\"\n"), std::string::npos);
  EXPECT_NE(out.versionFile.find("ManifestType: version\n"), std::string::npos);
  EXPECT_NE(out.defaultLocaleFile.find("ManifestType: defaultLocale\n"), std::string::npos);
}

TEST(QuietExitCodes, EveryEndingHasItsOwnCode) {
  // The numbers are written out here instead of being read from the table, so a changed code is
  // noticed. They follow the Windows Installer codes, such as 1602 for a cancelled run and 3010
  // for a needed restart.
  const std::vector<std::pair<RunEnding, int>> expected = {
      {RunEnding::kCompleted, 0},
      {RunEnding::kRestartNeeded, 3010},
      {RunEnding::kCancelled, 1602},
      {RunEnding::kAnotherInstallation, 1618},
      {RunEnding::kUnsupportedSystem, 1633},
      {RunEnding::kNewerInstalled, 1638},
      {RunEnding::kCorruptPayload, 1620},
      {RunEnding::kUsageError, 1639},
      {RunEnding::kFailed, 1603},
  };
  for (const auto& [ending, code] : expected) EXPECT_EQ(QuietExitCode(ending), code);
  // An ending added to the table but not to this list fails here, as the loop above would not see
  // it.
  EXPECT_EQ(std::size(kRunEndingCodes), expected.size());
}

}  // namespace
}  // namespace tv
