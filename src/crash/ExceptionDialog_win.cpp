/*
 * Runs the modal crash dialog and turns the button pressed into a choice. ShowExceptionDialog
 * passes a DialogRun to the dialog procedure, which keeps its address in the window, fills the
 * controls once and writes the typed texts back only for "Inform Us". Report texts are converted
 * from code page 1252 to UTF-16 for the controls and the clipboard, and typed texts back again.
 */
#include "crash/ExceptionDialog.h"

#include "crash/CrashResources.h"
#include "lib/system/Owned.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

// UTF-16.
String ControlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  const int length = control ? GetWindowTextLengthW(control) : 0;
  if (length <= 0) return String();
  String text;
  // One more for the terminator that GetWindowTextW writes. The text is then cut to the count
  // really copied, as the length asked for beforehand may be larger than the text.
  text.SetChars(length + 1);
  const int got = GetWindowTextW(control, text.BufferW(), length + 1);
  text.SetChars(got > 0 ? got : 0);
  return text;
}

// The report's fixed font, created once and kept for the life of the
// process (a second report never comes: the process ends after the first).
HFONT ReportFont(HWND dialog) {
  static HFONT font = nullptr;
  if (!font) {
    // Ten points in pixels: at 96 dots per inch 10 * 96 / 72 gives 13. The minus sign asks for the
    // height of the characters, not of the whole cell.
    const int height = -MulDiv(10, GetDeviceCaps(WindowDc(dialog).Get(), LOGPIXELSY), 72);
    font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
  }
  return font;
}

// Centred on the screen's work area, and kept inside it.
void CentreOnScreen(HWND dialog) {
  RECT area;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
    // Without a work area the whole primary screen serves.
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  RECT box;
  GetWindowRect(dialog, &box);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  // In a work area 1920 wide, a dialog 500 wide starts at 710.
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  // Left and top are corrected last, so a dialog larger than the area keeps its upper left corner
  // visible: 700 high in 600, y goes from -50 to -100 and ends at 0.
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lives on the stack of ShowExceptionDialog, which is long enough because the modal call returns
// only after the dialog has ended.
struct DialogRun {
  const ExceptionDialogInput* input;
  CrashUserInput* typed;
};

void InitDialog(HWND dialog, const DialogRun& run) {
  SetWindowTextW(dialog, kExceptionDialogTitle);
  // The recipient's name goes in as text, never as a format.
  String text(kExceptionDialogText);
  text.ReplaceFirst("%s", run.input->recipientName.c_str());
  SetDlgItemTextW(dialog, IDC_EXCEPTION_TEXT, WideChars(Utf16FromCp1252(text)));
  HWND report = GetDlgItem(dialog, IDC_EXCEPTION_REPORT);
  // If the font could not be created, the control keeps the one it has.
  if (HFONT font = ReportFont(dialog)) SendMessageW(report, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowTextW(report, WideChars(Utf16FromCp1252(run.input->report)));
  EnableWindow(GetDlgItem(dialog, IDC_EXCEPTION_INFORM), run.input->canInform);
  CentreOnScreen(dialog);
}

INT_PTR CALLBACK ExceptionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Stored before the controls are filled, since commands read it from here. Until then it is
      // null, which is why the commands test it.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      InitDialog(dialog, *reinterpret_cast<const DialogRun*>(lParam));
      return TRUE;
    }
    case WM_COMMAND: {
      const auto* run = reinterpret_cast<const DialogRun*>(GetWindowLongPtrW(dialog, DWLP_USER));
      switch (LOWORD(wParam)) {
        case IDC_EXCEPTION_INFORM:
          // Checked again besides the disabled button, so a command message alone cannot choose
          // sending without a sender address.
          if (run && run->input->canInform) {
            // Read while the controls still exist; they are gone when the modal call returns.
            run->typed->email = Cp1252FromUtf16(ControlText(dialog, IDC_EXCEPTION_EMAIL));
            run->typed->comments = Cp1252FromUtf16(ControlText(dialog, IDC_EXCEPTION_COMMENTS));
            EndDialog(dialog, IDC_EXCEPTION_INFORM);
          }
          return TRUE;
        case IDC_EXCEPTION_COPY:
          if (run) CopyTextToClipboard(dialog, run->input->report);
          return TRUE;
        case IDC_EXCEPTION_EXIT:
        // The Esc key arrives under this id and counts as "Exit".
        case IDCANCEL:
          EndDialog(dialog, IDC_EXCEPTION_EXIT);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_CLOSE:
      EndDialog(dialog, IDC_EXCEPTION_EXIT);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool CopyTextToClipboard(HWND owner, const String& text) {
  // Converted before the clipboard is opened, so other programs are locked out for a shorter time.
  const String wide = Utf16FromCp1252(text);
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  bool placed = false;
  // Room for the terminator, which this clipboard format requires: 3 characters take 8 bytes.
  const size_t bytes = (static_cast<size_t>(wide.Chars()) + 1) * sizeof(wchar_t);
  // SetClipboardData needs a movable block, and it must be unlocked before it is handed over.
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = GlobalLock(memory)) {
      CopyMemory(p, wide.w_str(), bytes);
      GlobalUnlock(memory);
      placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    // The clipboard owns the block once it took it.
    if (!placed) GlobalFree(memory);
  }
  CloseClipboard();
  return placed;
}

ExceptionChoice ShowExceptionDialog(HWND owner, const ExceptionDialogInput& input, CrashUserInput& typed) {
  DialogRun run{&input, &typed};
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), L"ExceptionDlg", owner, &ExceptionDialogProc,
                                         reinterpret_cast<LPARAM>(&run));
  // Any other result, a dialog that could not be created included, counts as "Exit", and `typed`
  // then stays as the caller passed it.
  return result == IDC_EXCEPTION_INFORM ? ExceptionChoice::kInformUs : ExceptionChoice::kExit;
}

}  // namespace tv
