// The installation's status line on its progress page: what the sequence's
// steps write to the run's status (status texts, the file step's current
// file, the shortcut step's lines and the bar) reaches the page's controls.
#include "install/ProgressView.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineState.h"
#include "file/ScratchFolder.h"
#include "install/FileInstall.h"
#include "install/InstallState.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/Owned.h"
#include "lib/text/WideText.h"
#include "support/Paths.h"
#include "wizard/Dialog.h"
#include "wizard/PageControls.h"

namespace tv {
namespace {

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

int BarPosition(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_GETPOS, 0, 0)); }

class ProgressView : public ::testing::Test {
 protected:
  void SetUp() override {
    module_.Reset(LoadLibraryExA(tvtest::HostPath(TV_ENGINE_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module_) << TV_ENGINE_EXE;
    SetPageTemplateModule(module_.Get());
    saved_ = Engine().settings;
    Engine().languageText = [](int number) { return Utf16FromWide(L"T" + std::to_wstring(number)); };
    Engine().backgroundWindow = nullptr;
    state_.record.log.Open();
    state_.installFolder = EightBitPathOf(Utf16FromWide(folder_.Path())).c_str();
    state_.uninstallDataFolder = state_.installFolder;
  }
  void TearDown() override {
    page_.Close();
    SetPageTemplateModule(nullptr);
    Engine().languageText = nullptr;
    Engine().settings = saved_;
  }

  tvtest::ScratchFolder folder_{L"progress-view"};
  OwnedModule module_;
  Settings saved_;
  InstallState state_;
  ProgressPage page_{Engine()};
};

TEST_F(ProgressView, TheRunsStatusReachesItsPage) {
  // Progress made before the page opens is where its bar starts.
  SetProgress(state_.status, 28);
  page_.Open(Engine().settings.Layouts.Progress);
  HWND page = page_.Window();
  ASSERT_NE(page, nullptr);
  const ShortcutDisplay display = ShowStatusOnPage(state_.status, page_);
  EXPECT_EQ(BarPosition(page), 28);

  ShowStatus(state_.status, 29);
  EXPECT_EQ(ItemText(page, IDC_STATUS), L"T29");
  SetProgress(state_.status, 40);
  EXPECT_EQ(BarPosition(page), 40);

  // The file step names its target on the page as it writes it.
  FileRecord record;
  record.name = "a.txt";
  record.kind = FileKind::kInstallFolder;
  record.date = {2021, 5, 6, 7, 8, 10};
  const std::string data = "bytes";
  record.data = reinterpret_cast<const uint8_t*>(data.data());
  record.dataSize = static_cast<int32_t>(data.size());
  InstallFileRecord(record, Engine().settings, state_);
  EXPECT_EQ(ItemText(page, IDC_STATUS), folder_ / L"a.txt");

  // The shortcut step's lines go to the same line.
  ASSERT_TRUE(display.showCurrentFile);
  ASSERT_TRUE(display.showStatusText);
  display.showCurrentFile(Utf16FromWide(L"C:\\Links\\Demo.lnk"));
  EXPECT_EQ(ItemText(page, IDC_STATUS), L"C:\\Links\\Demo.lnk");
  display.showStatusText(Utf16FromWide(L"Pin to taskbar"));
  EXPECT_EQ(ItemText(page, IDC_STATUS), L"Pin to taskbar");
}

}  // namespace
}  // namespace tv
