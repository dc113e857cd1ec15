#include "wizard/Dialog.h"

#include <algorithm>
#include <vector>

#include "engine/ButtonCaption.h"
#include "engine/ButtonRow.h"
#include "lib/system/Owned.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/PayloadFormat.h"
#include "wizard/PageControls.h"

namespace tv {

namespace {

// The face of a decorated button and its corner rounding (10 x 10).
inline constexpr COLORREF kDecoratedFace = RGB(0x2F, 0x6C, 0xB5);
inline constexpr COLORREF kDecoratedFacePressed = RGB(0x1D, 0x4A, 0x82);
inline constexpr COLORREF kDecoratedFaceDisabled = RGB(0xA8, 0xB4, 0xC4);
inline constexpr int kDecoratedCorner = 10;

// The module the page templates load from: set once for the process (tests
// load them from a module of their own).
HINSTANCE& TemplateModule() {
  static HINSTANCE module = nullptr;
  return module;
}

bool IsDecoratedButton(int id) { return id == IDC_OK || id == IDC_CANCEL || id == IDC_BROWSE; }

void MakeOwnerDrawn(HWND button) {
  LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
  style = (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW;
  SetWindowLongPtrW(button, GWL_STYLE, style);
}

std::wstring WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int n = GetWindowTextW(window, text.data(), length + 1);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

RECT ChildRect(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void MoveChild(HWND child, int left, int top, int width, int height) {
  SetWindowPos(child, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// One line of text in the control's own font.
int TextWidth(HWND control, const std::wstring& text) {
  const WindowDc dc(control);
  if (!dc) return 0;
  const SelectedObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
  return extent.cx;
}

// OK and Cancel at the bottom right: captions from the language table (a
// German or French "Next" is longer than the template's room) widen their
// buttons to the left, as the message boxes' hook widens theirs.
void FitButtonRow(HWND dialog) {
  std::vector<HWND> windows;
  std::vector<ButtonBox> row;
  for (int id : {IDC_OK, IDC_CANCEL}) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) continue;
    const RECT r = ChildRect(dialog, button);
    windows.push_back(button);
    row.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top, ButtonCaptionWidth(button)});
  }
  WidenButtonRowLeftwards(row);
  for (size_t i = 0; i < row.size(); ++i) MoveChild(windows[i], row[i].left, row[i].top, row[i].width, row[i].height);
}

// Browse stands at the right end of its edit box: it grows to the left and
// the box gives up the room.
void FitBrowseButton(HWND dialog) {
  HWND browse = GetDlgItem(dialog, IDC_BROWSE);
  HWND edit = GetDlgItem(dialog, IDC_FOLDER);
  if (!browse || !edit) return;
  const RECT b = ChildRect(dialog, browse);
  const int grow = ButtonCaptionWidth(browse) - (b.right - b.left);
  if (grow <= 0) return;
  const RECT e = ChildRect(dialog, edit);
  MoveChild(browse, b.left - grow, b.top, b.right - b.left + grow, b.bottom - b.top);
  MoveChild(edit, e.left, e.top, e.right - e.left - grow, e.bottom - e.top);
}

// The password's label takes the width of its text on one line; the edit box
// beside it starts that much later (it keeps at least half the row).
void FitPasswordLabel(HWND dialog) {
  HWND label = GetDlgItem(dialog, IDC_PASSWORD_LABEL);
  HWND edit = GetDlgItem(dialog, IDC_PASSWORD);
  if (!label || !edit) return;
  const RECT l = ChildRect(dialog, label);
  const RECT e = ChildRect(dialog, edit);
  const int gap = e.left - l.right;
  const int widest = (e.right - l.left) / 2 - gap;
  const int needed = std::min(TextWidth(label, WindowTextOf(label)) + 2, widest);
  if (needed <= l.right - l.left) return;
  MoveChild(label, l.left, l.top, needed, l.bottom - l.top);
  const int editLeft = l.left + needed + gap;
  MoveChild(edit, editLeft, e.top, e.right - editLeft, e.bottom - e.top);
}

}  // namespace

// An etched line's own edge would otherwise reach past the page.
void FitLinesToPage(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  for (int id : {IDC_SEPARATOR, IDC_BANNER_LINE}) {
    HWND line = GetDlgItem(dialog, id);
    if (!line) continue;
    const RECT r = ChildRect(dialog, line);
    if (r.left == client.left && r.right == client.right) continue;
    MoveChild(line, client.left, r.top, client.right - client.left, r.bottom - r.top);
  }
}

HINSTANCE PageTemplateModule() { return TemplateModule() ? TemplateModule() : GetModuleHandleW(nullptr); }

void SetPageTemplateModule(HINSTANCE module) { TemplateModule() = module; }

bool DecoratedButtons(const Settings& script) {
  return (script.ProductOptions & ProductOption::kDecoratedButtons) != 0;
}

void CentreOverOwner(HWND window, HWND owner) {
  RECT area{};
  if (!owner || !IsWindowVisible(owner) || IsIconic(owner) || !GetWindowRect(owner, &area)) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  RECT own{};
  GetWindowRect(window, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int left = area.left + (area.right - area.left - width) / 2;
  int top = area.top + (area.bottom - area.top - height) / 2;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DrawDecoratedButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT rect = item.rcItem;
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF face = disabled ? kDecoratedFaceDisabled : pressed ? kDecoratedFacePressed : kDecoratedFace;
  {
    const OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(face));
    const OwnedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, face));
    const SelectedObject brushSelected(dc, brush.Get());
    const SelectedObject penSelected(dc, pen.Get());
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, kDecoratedCorner, kDecoratedCorner);
  }
  const std::wstring caption = WindowTextOf(item.hwndItem);
  RECT textRect = rect;
  if (pressed) OffsetRect(&textRect, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = rect;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

int PageDialog::Run(EngineState& engine, const std::wstring& templateName, const PageLook& look) {
  engine_ = &engine;
  look_ = look;
  previousWizardDialog_ = engine.wizardDialog;
  const INT_PTR result = DialogBoxParamW(PageTemplateModule(), templateName.c_str(), engine.backgroundWindow,
                                         &Procedure, reinterpret_cast<LPARAM>(this));
  engine.wizardDialog = previousWizardDialog_;
  window_ = nullptr;
  engine_ = nullptr;
  // -1 or 0: the page could not be created, which ends the run like Cancel.
  return result == kPageOk ? kPageOk : kPageCancel;
}

void PageDialog::SetItemText(int id, const std::wstring& text) const { SetDlgItemTextW(window_, id, text.c_str()); }
void PageDialog::SetItemText(int id, const String& textW) const { SetDlgItemTextW(window_, id, WideChars(textW)); }

std::wstring PageDialog::ItemText(int id) const {
  HWND item = GetDlgItem(window_, id);
  return item ? WindowTextOf(item) : std::wstring();
}

void PageDialog::FocusItem(int id) {
  SetFocus(GetDlgItem(window_, id));
  focusChosen_ = true;
}

void PageDialog::FocusAtStart(int id) {
  FocusItem(id);
  HWND box = GetDlgItem(window_, id);
  SendMessageW(box, EM_SETSEL, 0, 0);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

void PageDialog::ApplyLook() {
  const Settings& script = engine_->settings;
  SetWindowTextW(window_, WideChars(EngineText(look_.captionText)));
  const bool decorated = DecoratedButtons(script);
  auto caption = [&](int id, int textNumber) {
    HWND button = GetDlgItem(window_, id);
    if (!button || textNumber == 0) return;
    const std::wstring text = WideFromUtf16(EngineText(textNumber));
    SetWindowTextW(button, (decorated ? DecoratedCaption(text) : text).c_str());
  };
  caption(IDC_OK, look_.okText);
  caption(IDC_CANCEL, look_.cancelText);
  caption(IDC_BROWSE, langtext::kBrowse);
  SetItemText(IDC_BANNER_HEADING, EngineText(look_.headingText));
  // The product line of the banner and the side picture look.
  SetItemText(IDC_BANNER_SUBHEADING, script.WizardText);
  FitToTexts();
}

void PageDialog::FitToTexts() {
  FitButtonRow(window_);
  FitBrowseButton(window_);
  FitPasswordLabel(window_);
  FitLinesToPage(window_);
}

// The page comes with WM_INITDIALOG and is kept in the dialog from then on;
// the messages before it (WM_SETFONT) are left to the dialog manager.
INT_PTR CALLBACK PageDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PageDialog* page = nullptr;
  if (message == WM_INITDIALOG) {
    page = reinterpret_cast<PageDialog*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    page->window_ = window;
  } else {
    page = reinterpret_cast<PageDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  }
  return page ? page->Handle(message, wParam, lParam) : FALSE;
}

void PageDialog::Close(int result) { EndDialog(window_, result); }

INT_PTR PageDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  switch (message) {
    case WM_INITDIALOG: {
      // The open page owns the engine's message boxes.
      EngineState& engine = *engine_;
      engine.wizardDialog = window_;
      CentreOverOwner(window_, GetWindow(window_, GW_OWNER));
      if (engine.settings.HasScriptOption(ScriptOption::kPageIcons) && engine.largeIcon && engine.smallIcon) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(engine.largeIcon));
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(engine.smallIcon));
      }
      if (DecoratedButtons(engine.settings)) {
        for (int id : {IDC_OK, IDC_CANCEL, IDC_BROWSE}) {
          if (HWND button = GetDlgItem(window_, id)) MakeOwnerDrawn(button);
        }
      }
      if (HWND picture = GetDlgItem(window_, IDC_SIDE_PICTURE)) {
        // Frame 1 centres the picture, 2 gives it a sunken border.
        LONG_PTR style = GetWindowLongPtrW(picture, GWL_STYLE);
        if (engine.settings.SidePictureFrame == 2) {
          SetWindowLongPtrW(picture, GWL_EXSTYLE, GetWindowLongPtrW(picture, GWL_EXSTYLE) | WS_EX_STATICEDGE);
        } else if (engine.settings.SidePictureFrame != 1) {
          style &= ~static_cast<LONG_PTR>(SS_CENTERIMAGE);
        }
        SetWindowLongPtrW(picture, GWL_STYLE, style);
      }
      pictures_.Show(window_, engine.settings);
      focusChosen_ = false;
      ApplyLook();
      OnInit();
      FitToTexts();
      SetForegroundWindow(window_);
      return focusChosen_ ? FALSE : TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      // The banner's heading and product line stand on the banner itself
      // (a white rectangle, the highlight colour): their text is drawn on that
      // colour instead of the dialog's grey.
      HWND control = reinterpret_cast<HWND>(lParam);
      const int id = GetDlgCtrlID(control);
      if ((id == IDC_BANNER_HEADING || id == IDC_BANNER_SUBHEADING) && GetDlgItem(window_, IDC_BANNER_PICTURE)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetBkColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // With a banner picture the texts stand on the picture itself.
        if (HBRUSH picture = pictures_.BannerBrushFor(window_, control, dc)) return reinterpret_cast<INT_PTR>(picture);
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_3DHIGHLIGHT));
      }
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlType == ODT_BUTTON && IsDecoratedButton(static_cast<int>(item->CtlID)) &&
          DecoratedButtons(engine_->settings)) {
        DrawDecoratedButton(*item);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // Enter without a default button and Escape or the close box arrive as
      // the system's own identifiers.
      if ((id == IDC_OK || id == IDOK) && code == BN_CLICKED) {
        if (GetDlgItem(window_, IDC_OK) && !IsWindowEnabled(GetDlgItem(window_, IDC_OK))) return TRUE;
        if (OnOk()) Close(kPageOk);
        return TRUE;
      }
      if ((id == IDC_CANCEL || id == IDCANCEL) && code == BN_CLICKED) {
        Close(kPageCancel);
        return TRUE;
      }
      if (OnCommand(id, code)) return TRUE;
      break;
    }
    case WM_CLOSE:
      Close(kPageCancel);
      return TRUE;
    default:
      break;
  }
  if (OnMessage(message, wParam, lParam, result)) {
    SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}

}  // namespace tv
