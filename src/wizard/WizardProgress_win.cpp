// The progress page: a modeless dialog from the files to the end of the
// installation, placed by the script's progress window position.
#include <windows.h>

#include <commctrl.h>

#include "engine/EngineState.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/Settings.h"
#include "wizard/Dialog.h"
#include "wizard/PageControls.h"
#include "wizard/PagePictures.h"
#include "wizard/PageRules.h"
#include "wizard/ProgressPage.h"
#include "wizard/WizardPages.h"

namespace tv {

namespace {

// The page's state comes with WM_INITDIALOG and is kept in the dialog; the
// messages before it are left to the dialog manager.
INT_PTR CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    return TRUE;
  }
  const auto* page = reinterpret_cast<const ProgressPage*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!page) return FALSE;
  switch (message) {
    case WM_CTLCOLORSTATIC: {
      // The banner's texts stand on the banner picture, as on the other pages.
      HWND control = reinterpret_cast<HWND>(lParam);
      const int id = GetDlgCtrlID(control);
      if (id != IDC_BANNER_HEADING && id != IDC_BANNER_SUBHEADING) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      HBRUSH picture = page->Pictures().BannerBrushFor(window, control, dc);
      if (!picture) return FALSE;
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<INT_PTR>(picture);
    }
    case WM_COMMAND:
      // Once the files are being written the installation runs to its end:
      // Escape does nothing.
      return LOWORD(wParam) == IDCANCEL;
    case WM_CLOSE:
      return TRUE;
    default:
      return FALSE;
  }
}

void Place(HWND window, const Settings& script) {
  RECT area{};
  if (script.HasScriptOption(ScriptOption::kFullScreenBackground)) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) area = monitor.rcMonitor;
  }
  if (area.right <= area.left) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT own{};
  GetWindowRect(window, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int left = own.left;
  int top = own.top;
  PlaceProgressWindow(script.ProgressWindowPosition, ScreenRect{area.left, area.top, area.right, area.bottom}, width,
                      height, left, top);
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void ProgressPage::Open(int32_t layout) {
  if (window_) return;
  const Settings& script = engine_.settings;
  const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_PROGRESS_CLASS};
  if (auto initCommonControls = SystemFunction<SystemFn::kInitCommonControlsEx>()) initCommonControls(&classes);
  window_ = CreateDialogParamW(PageTemplateModule(),
                               PageTemplateName(PageKind::kProgress, NormalLayout(layout)).c_str(),
                               engine_.backgroundWindow, &ProgressProcedure, reinterpret_cast<LPARAM>(this));
  // Without the page the installation goes on; the status is only kept.
  if (!window_) return;
  const String caption = EngineText(langtext::kPageCaption);
  SetWindowTextW(window_, WideChars(caption));
  SetDlgItemTextW(window_, IDC_BANNER_HEADING, WideChars(caption));
  SetDlgItemTextW(window_, IDC_BANNER_SUBHEADING, WideChars(script.WizardText));
  SendDlgItemMessageW(window_, IDC_PROGRESS, PBM_SETRANGE32, 0, 100);
  FitLinesToPage(window_);
  pictures_.Show(window_, script);
  Place(window_, script);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  previousWizardDialog_ = engine_.wizardDialog;
  engine_.wizardDialog = window_;
}

void ProgressPage::Close() {
  if (!window_) return;
  if (engine_.wizardDialog == window_) engine_.wizardDialog = previousWizardDialog_;
  DestroyWindow(window_);
  window_ = nullptr;
}

void ProgressPage::ShowText(const String& textW) const {
  if (!window_) return;
  SetDlgItemTextW(window_, IDC_STATUS, WideChars(textW));
  UpdateWindow(window_);
}

void ProgressPage::ShowPercent(int percent) const {
  if (window_) SendDlgItemMessageW(window_, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

}  // namespace tv
