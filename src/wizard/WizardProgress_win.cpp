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

struct ProgressState {
  // The engine the open page was given, whose wizard dialog it is.
  EngineState* engine = nullptr;
  HWND window = nullptr;
  HWND previousWizardDialog = nullptr;
  PagePictures pictures;
};

// The one progress page of the process. Its texts and bar are set through
// hooks of a fixed signature (the status line's view, the uninstaller's
// progress and status), which carry no data of ours.
ProgressState& Progress() {
  static ProgressState state;
  return state;
}

// The page's state comes with WM_INITDIALOG and is kept in the dialog; the
// messages before it are left to the dialog manager.
INT_PTR CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    return TRUE;
  }
  const auto* state = reinterpret_cast<const ProgressState*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!state) return FALSE;
  switch (message) {
    case WM_CTLCOLORSTATIC: {
      // The banner's texts stand on the banner picture, as on the other pages.
      HWND control = reinterpret_cast<HWND>(lParam);
      const int id = GetDlgCtrlID(control);
      if (id != IDC_BANNER_HEADING && id != IDC_BANNER_SUBHEADING) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      HBRUSH picture = state->pictures.BannerBrushFor(window, control, dc);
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

void OpenProgressPage(EngineState& engine, int32_t layout) {
  ProgressState& state = Progress();
  if (state.window) return;
  const Settings& script = engine.settings;
  const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_PROGRESS_CLASS};
  if (auto initCommonControls = SystemFunction<SystemFn::kInitCommonControlsEx>()) initCommonControls(&classes);
  state.window = CreateDialogParamW(PageTemplateModule(),
                                    PageTemplateName(PageKind::kProgress, NormalLayout(layout)).c_str(),
                                    engine.backgroundWindow, &ProgressProcedure, reinterpret_cast<LPARAM>(&state));
  // Without the page the installation goes on; the status is only kept.
  if (!state.window) return;
  const String caption = EngineText(langtext::kPageCaption);
  SetWindowTextW(state.window, WideChars(caption));
  SetDlgItemTextW(state.window, IDC_BANNER_HEADING, WideChars(caption));
  SetDlgItemTextW(state.window, IDC_BANNER_SUBHEADING, WideChars(script.WizardText));
  SendDlgItemMessageW(state.window, IDC_PROGRESS, PBM_SETRANGE32, 0, 100);
  FitLinesToPage(state.window);
  state.pictures.Show(state.window, script);
  Place(state.window, script);
  ShowWindow(state.window, SW_SHOW);
  UpdateWindow(state.window);
  state.engine = &engine;
  state.previousWizardDialog = engine.wizardDialog;
  engine.wizardDialog = state.window;
}

void CloseProgressPage() {
  ProgressState& state = Progress();
  if (!state.window) return;
  EngineState& engine = *state.engine;
  if (engine.wizardDialog == state.window) engine.wizardDialog = state.previousWizardDialog;
  DestroyWindow(state.window);
  state.window = nullptr;
  state.engine = nullptr;
}

void ShowProgressText(const String& textW) {
  if (HWND window = Progress().window) {
    SetDlgItemTextW(window, IDC_STATUS, WideChars(textW));
    UpdateWindow(window);
  }
}

void ShowProgressPercent(int percent) {
  if (HWND window = Progress().window) {
    SendDlgItemMessageW(window, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  }
}

}  // namespace tv
