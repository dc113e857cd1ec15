// The batch kinds: commands with their command-line additions, the hidden
// option bit and the logged name of each kind.
#include <gtest/gtest.h>

#include <string>

#include "batch/BatchKinds.h"
#include "payload/PayloadFormat.h"

namespace {

// The length comes from the String and not from a terminating zero, so a zero byte inside the text
// would reach the comparison.
std::string Bytes(const tv::String& s) { return std::string(s.c_str(), size_t(s.Length())); }

// The upgrade and post-installation lists end with CR LF and the other three do not, so joining an
// addition is tried on both forms.
tv::Settings ScriptWithBatches() {
  tv::Settings s;
  s.PreInstallationBatch = "echo pre";
  s.UpgradeBatch = "echo upgrade\r\n";
  s.ReinstallBatch = "echo reinstall";
  s.PostInstallationBatch = "echo post\r\n";
  s.InstallationExitBatch = "echo exit";
  return s;
}

// The addition "echo add" is passed for each kind, but the upgrade and reinstall rows expect their
// commands unchanged: these two kinds ignore it. The name bits are looked up in ProductOptions and
// the hidden bits among the script options.
TEST(BatchKinds, EachKindHasItsBitNameAndAddition) {
  struct Case {
    tv::BatchKind kind;
    int hiddenBit;
    uint32_t nameMask;
    const char* name;
    const char* commands;  // with addition "echo add"
  };
  const Case cases[] = {
      {tv::BatchKind::kPreInstallation, 23, 0x40, "Pre-Installation Batch", "echo pre\r\necho add"},
      {tv::BatchKind::kUpgrade, 60, 0x100, "Upgrade Batch", "echo upgrade\r\n"},
      {tv::BatchKind::kReinstall, 61, 0x200, "Reinstall Batch", "echo reinstall"},
      {tv::BatchKind::kPostInstallation, 24, 0x80, "Post-Installation Batch", "echo post\r\necho add"},
      {tv::BatchKind::kInstallationExit, 25, 0, "", "echo exit\r\necho add"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    tv::Settings s = ScriptWithBatches();
    tv::BatchRequest plain = tv::MakeBatchRequest(c.kind, s, "echo add");
    EXPECT_EQ(Bytes(plain.commands), c.commands);
    EXPECT_FALSE(plain.hidden);
    EXPECT_TRUE(plain.name.IsEmpty());

    // With every product option set, the installation-exit batch still has no name, which is why
    // its row carries mask 0 and skips the mask checks below.
    s.SetScriptOption(c.hiddenBit, true);
    s.ProductOptions = 0xFFFFFFFF;
    tv::BatchRequest marked = tv::MakeBatchRequest(c.kind, s, "echo add");
    EXPECT_TRUE(marked.hidden);
    EXPECT_EQ(Bytes(marked.name), c.name);
    if (c.nameMask) {
      s.ProductOptions = c.nameMask;
      EXPECT_EQ(Bytes(tv::MakeBatchRequest(c.kind, s).name), c.name);
      // The complement sets every other bit: for mask 0x40 it is 0xFFFFFFBF. A name that depended
      // on a neighbouring bit would show up here.
      s.ProductOptions = ~c.nameMask;
      EXPECT_TRUE(tv::MakeBatchRequest(c.kind, s).name.IsEmpty());
    }
    // Only its own bit hides it.
    s.ScriptOptions = ~tv::ScriptOptionMask(c.hiddenBit);
    EXPECT_FALSE(tv::MakeBatchRequest(c.kind, s).hidden);
  }
}

// A CR LF goes between script and addition when the script is not empty and does not already end
// with CR LF. A lone LF does not count as such an end, so "echo a\n" plus "echo b" gives "echo
// a\n\r\necho b".
TEST(BatchKinds, AdditionsJoinOnTheirOwnLine) {
  struct Case {
    const char* script;
    std::string addition;
    const char* commands;
  };
  const Case cases[] = {
      {"echo a", "", "echo a"},
      {"", "echo b", "echo b"},
      {"echo a\r\n", "echo b", "echo a\r\necho b"},
      {"echo a", "echo b", "echo a\r\necho b"},
      // "/b1:\"echo b~~echo c\"": the command-line reader made each "~~" a line break.
      {"echo a", "echo b\r\necho c", "echo a\r\necho b\r\necho c"},
      {"echo a\n", "echo b", "echo a\n\r\necho b"},
  };
  for (const Case& c : cases) {
    tv::Settings s;
    s.PreInstallationBatch = c.script;
    EXPECT_EQ(Bytes(tv::MakeBatchRequest(tv::BatchKind::kPreInstallation, s, c.addition).commands), c.commands)
        << c.script << " + " << c.addition;
  }
}

// Bit 26 hides the first uninstall batch and bit 27 the second. The options come in as a plain
// mask here, without a Settings object.
TEST(BatchKinds, UninstallKindsHideByTheirBitsAndHaveNoName) {
  uint64_t options = tv::ScriptOptionMask(26);
  tv::BatchRequest first = tv::MakeUninstallBatchRequest(tv::BatchKind::kUninstall1, "echo u1", options);
  tv::BatchRequest second = tv::MakeUninstallBatchRequest(tv::BatchKind::kUninstall2, "echo u2", options);
  EXPECT_EQ(Bytes(first.commands), "echo u1");
  EXPECT_TRUE(first.hidden);
  EXPECT_FALSE(second.hidden);
  EXPECT_TRUE(first.name.IsEmpty());
  EXPECT_TRUE(tv::MakeUninstallBatchRequest(tv::BatchKind::kUninstall2, "x", tv::ScriptOptionMask(27)).hidden);
}

}  // namespace
