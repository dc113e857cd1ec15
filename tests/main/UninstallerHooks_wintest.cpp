// The engine's hooks for the uninstaller: the progress window is the
// wizard's progress page in the banner's look, and the uninstaller's status
// lines and progress values reach its controls.
#include "main/UninstallationMode.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineState.h"
#include "lib/system/Owned.h"
#include "lib/text/WideText.h"
#include "support/Paths.h"
#include "wizard/Dialog.h"
#include "wizard/PageControls.h"
#include "wizard/WizardPages.h"

namespace tv {
namespace {

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

TEST(UninstallerHooks, ProgressWindowShowsTheStatusLineAndTheBar) {
  const std::string path = tvtest::HostPath(TV_ENGINE_EXE);
  const OwnedModule module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module) << path;
  SetPageTemplateModule(module.Get());

  ProgressPage progressPage(Engine());
  const UninstallerHooks hooks = EngineUninstallerHooks(progressPage);
  ASSERT_NE(hooks.progressWindow, nullptr);
  ASSERT_NE(hooks.status, nullptr);
  ASSERT_NE(hooks.progress, nullptr);
  ASSERT_EQ(hooks.progressContext, &progressPage);
  void* const context = hooks.progressContext;
  // Before the window opens the calls show nothing and do no harm.
  hooks.status(context, Utf16FromWide(L"too early"));
  hooks.progress(context, 5);

  hooks.progressWindow(context, true);
  HWND page = Engine().wizardDialog;
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page, progressPage.Window());
  // The banner's template: the banner heading, and no side picture.
  EXPECT_NE(GetDlgItem(page, IDC_BANNER_HEADING), nullptr);
  EXPECT_EQ(GetDlgItem(page, IDC_SIDE_PICTURE), nullptr);
  hooks.status(context, Utf16FromWide(L"C:\\Program Files\\Product\\a.txt"));
  hooks.progress(context, 42);
  EXPECT_EQ(ItemText(page, IDC_STATUS), L"C:\\Program Files\\Product\\a.txt");
  EXPECT_EQ(SendDlgItemMessageW(page, IDC_PROGRESS, PBM_GETPOS, 0, 0), 42);
  hooks.progressWindow(context, false);
  EXPECT_FALSE(IsWindow(page));
  EXPECT_EQ(Engine().wizardDialog, nullptr);

  SetPageTemplateModule(nullptr);
}

}  // namespace
}  // namespace tv
