// The progress page's current-file line while the engine installs records:
// each target's full path, or text 54 in place of every path with script
// option bit 49 and for the record named "b/0@+".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineState.h"
#include "file/ScratchFolder.h"
#include "install/FileInstall.h"
#include "install/InstallState.h"
#include "install/Status.h"
#include "lib/file/PathEncoding.h"
#include "lib/text/WideText.h"
#include "payload/FileRecord.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

std::wstring NumberedText(int number) { return L"T" + std::to_wstring(number); }

class FileProgressLine : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Engine().settings;
    Engine().languageText = [](int number) { return Utf16FromWide(NumberedText(number)); };
    state_.record.log.Open();
    state_.status.view.showText = [this](const String& textW) { lines_.push_back(WideFromUtf16(textW)); };
    state_.installFolder = EightBitPathOf(Utf16FromWide(folder_.Path())).c_str();
    state_.uninstallDataFolder = state_.installFolder;
  }
  void TearDown() override {
    Engine().languageText = nullptr;
    Engine().settings = saved_;
  }

  void Install(const char* name) { InstallInto(state_, name); }
  void InstallInto(InstallState& state, const char* name) {
    FileRecord record;
    record.name = name;
    record.kind = FileKind::kInstallFolder;
    record.date = {2021, 5, 6, 7, 8, 10};
    record.data = reinterpret_cast<const uint8_t*>(data_.data());
    record.dataSize = static_cast<int32_t>(data_.size());
    InstallFileRecord(record, Engine().settings, state);
  }

  tvtest::ScratchFolder folder_{L"progress-line"};
  Settings saved_;
  InstallState state_;
  std::string data_ = "bytes";
  std::vector<std::wstring> lines_;
};

TEST_F(FileProgressLine, ShowsEachTargetAsItIsWritten) {
  Install("a.txt");
  Install("sub\\b.txt");
  EXPECT_EQ(lines_, (std::vector<std::wstring>{folder_ / L"a.txt", folder_ / L"sub\\b.txt"}));
  EXPECT_NE(GetFileAttributesW((folder_ / L"sub\\b.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileProgressLine, ShowsTextFiftyFourInsteadOfHiddenPaths) {
  Install(kHiddenRecordName);
  Engine().settings.SetScriptOption(ScriptOption::kNoPathsInProgress, true);
  Install("c.txt");
  EXPECT_EQ(lines_, (std::vector<std::wstring>{L"T54", L"T54"}));
}

// Each run's status line is its own: the file steps of one run show on its
// page only, and its texts and progress are kept apart from another's.
TEST_F(FileProgressLine, EachRunShowsOnItsOwnStatusLine) {
  InstallState other;
  other.record.log.Open();
  other.installFolder = state_.installFolder;
  other.uninstallDataFolder = state_.uninstallDataFolder;
  std::vector<std::wstring> otherLines;
  std::vector<int> otherPercents;
  other.status.view.showText = [&otherLines](const String& textW) { otherLines.push_back(WideFromUtf16(textW)); };
  other.status.view.showProgress = [&otherPercents](int percent) { otherPercents.push_back(percent); };

  Install("a.txt");
  InstallInto(other, "b.txt");
  EXPECT_EQ(lines_, (std::vector<std::wstring>{folder_ / L"a.txt"}));
  EXPECT_EQ(otherLines, (std::vector<std::wstring>{folder_ / L"b.txt"}));

  ShowStatus(state_.status, 29);
  SetProgress(state_.status, 40);
  EXPECT_EQ(state_.status.text, 29);
  EXPECT_EQ(state_.status.progress, 40);
  EXPECT_EQ(other.status.text, -1);
  EXPECT_EQ(other.status.progress, 0);
  EXPECT_FALSE(other.status.shown);
  EXPECT_TRUE(otherPercents.empty());
  EXPECT_EQ(lines_.back(), L"T29");
  EXPECT_EQ(otherLines.size(), 1u);
}

// A view plugged in late is shown the progress so far; one taken away again
// leaves the line kept but shown nowhere.
TEST_F(FileProgressLine, APluggedViewStartsAtTheProgressSoFar) {
  StatusLine status;
  SetProgress(status, 28);
  std::vector<int> percents;
  StatusView view;
  view.showProgress = [&percents](int percent) { percents.push_back(percent); };
  PlugStatusView(status, view);
  SetProgress(status, 30);
  status.view = StatusView();
  SetProgress(status, 31);
  EXPECT_EQ(percents, (std::vector<int>{28, 30}));
  EXPECT_EQ(status.progress, 31);
}

}  // namespace
}  // namespace tv
