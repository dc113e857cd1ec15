#include "wizard/Dialog.h"

#include "engine/EngineState.h"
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

}  // namespace

HINSTANCE PageTemplateModule() { return TemplateModule() ? TemplateModule() : GetModuleHandleW(nullptr); }

void SetPageTemplateModule(HINSTANCE module) { TemplateModule() = module; }

HWND PageOwner() { return Engine().backgroundWindow; }

bool DecoratedButtons() { return (Engine().settings.ProductOptions & ProductOption::kDecoratedButtons) != 0; }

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

int PageDialog::Run(const std::wstring& templateName, const PageLook& look) {
  look_ = look;
  previousWizardDialog_ = Engine().wizardDialog;
  const INT_PTR result = DialogBoxParamW(PageTemplateModule(), templateName.c_str(), PageOwner(), &Procedure,
                                         reinterpret_cast<LPARAM>(this));
  Engine().wizardDialog = previousWizardDialog_;
  window_ = nullptr;
  // -1 or 0: the page could not be created, which ends the run like Cancel.
  return result == kPageOk ? kPageOk : kPageCancel;
}

void PageDialog::SetItemText(int id, const std::wstring& text) const { SetDlgItemTextW(window_, id, text.c_str()); }

std::wstring PageDialog::ItemText(int id) const {
  HWND item = GetDlgItem(window_, id);
  return item ? WindowTextOf(item) : std::wstring();
}

void PageDialog::ApplyLook() {
  const EngineState& engine = Engine();
  SetWindowTextW(window_, EngineText(look_.captionText).c_str());
  const bool decorated = DecoratedButtons();
  auto caption = [&](int id, int textNumber) {
    HWND button = GetDlgItem(window_, id);
    if (!button || textNumber == 0) return;
    const std::wstring text = EngineText(textNumber);
    SetWindowTextW(button, (decorated ? DecoratedCaption(text) : text).c_str());
  };
  caption(IDC_OK, look_.okText);
  caption(IDC_CANCEL, look_.cancelText);
  caption(IDC_BROWSE, langtext::kBrowse);
  SetItemText(IDC_BANNER_HEADING, EngineText(look_.headingText));
  // The product line of the banner and the side picture look.
  const String& wizardText = engine.settings.WizardText;
  SetItemText(IDC_BANNER_SUBHEADING,
              WideFromUtf16(wizardText));
}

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
      Engine().wizardDialog = window_;
      const EngineState& engine = Engine();
      CentreOverOwner(window_, GetWindow(window_, GW_OWNER));
      if (engine.settings.HasScriptOption(ScriptOption::kPageIcons) && engine.largeIcon && engine.smallIcon) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(engine.largeIcon));
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(engine.smallIcon));
      }
      if (DecoratedButtons()) {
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
      ApplyLook();
      OnInit();
      SetForegroundWindow(window_);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlType == ODT_BUTTON && IsDecoratedButton(static_cast<int>(item->CtlID)) &&
          DecoratedButtons()) {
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
