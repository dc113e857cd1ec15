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

std::vector<std::wstring> gLines;
void RecordLine(const String& textW) { gLines.push_back(WideFromUtf16(textW)); }
std::wstring NumberedText(int number) { return L"T" + std::to_wstring(number); }

class FileProgressLine : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Engine().settings;
    Engine().languageText = [](int number) { return Utf16FromWide(NumberedText(number)); };
    state_.record.log.Open();
    gLines.clear();
    StatusView view;
    view.showText = &RecordLine;
    SetStatusView(view);
    state_.installFolder = EightBitPathOf(Utf16FromWide(folder_.Path())).c_str();
    state_.uninstallDataFolder = state_.installFolder;
  }
  void TearDown() override {
    SetStatusView(StatusView());
    Engine().languageText = nullptr;
    Engine().settings = saved_;
  }

  void Install(const char* name) {
    FileRecord record;
    record.name = name;
    record.kind = FileKind::kInstallFolder;
    record.date = {2021, 5, 6, 7, 8, 10};
    record.data = reinterpret_cast<const uint8_t*>(data_.data());
    record.dataSize = static_cast<int32_t>(data_.size());
    InstallFileRecord(record, Engine().settings, state_);
  }

  tvtest::ScratchFolder folder_{L"progress-line"};
  Settings saved_;
  InstallState state_;
  std::string data_ = "bytes";
};

TEST_F(FileProgressLine, ShowsEachTargetAsItIsWritten) {
  Install("a.txt");
  Install("sub\\b.txt");
  EXPECT_EQ(gLines, (std::vector<std::wstring>{folder_ / L"a.txt", folder_ / L"sub\\b.txt"}));
  EXPECT_NE(GetFileAttributesW((folder_ / L"sub\\b.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileProgressLine, ShowsTextFiftyFourInsteadOfHiddenPaths) {
  Install(kHiddenRecordName);
  Engine().settings.SetScriptOption(ScriptOption::kNoPathsInProgress, true);
  Install("c.txt");
  EXPECT_EQ(gLines, (std::vector<std::wstring>{L"T54", L"T54"}));
}

}  // namespace
}  // namespace tv
