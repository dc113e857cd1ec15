#include "engine/MessageBoxes.h"

#include <vector>

#include "engine/ButtonCaption.h"
#include "engine/ButtonRow.h"
#include "engine/EngineState.h"
#include "payload/LanguageTextNumbers.h"
#include "engine/QuietBoxAnswer.h"
#include "engine/RunLog.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

// The hook belongs to the thread that opens the box; a box opened on another
// thread has its own.
struct PendingLook {
  HHOOK hook = nullptr;
  const MessageBoxLook* look = nullptr;
};
thread_local PendingLook t_pending;

void RemoveHook() {
  if (t_pending.hook) {
    UnhookWindowsHookEx(t_pending.hook);
    t_pending.hook = nullptr;
  }
  t_pending.look = nullptr;
}

// Removes the hook when the box never got activated (MessageBoxW failed).
struct HookGuard {
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;
  HookGuard() = default;
  ~HookGuard() { RemoveHook(); }
};

bool IsDialogWindow(HWND window) {
  wchar_t name[16] = {};
  return GetClassNameW(window, name, 16) > 0 && lstrcmpW(name, L"#32770") == 0;
}

struct RowButton {
  HWND window;
  ButtonBox box;
};

BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
  wchar_t name[16] = {};
  if (GetClassNameW(child, name, 16) == 0 || lstrcmpiW(name, L"Button") != 0) return TRUE;
  // At activation the box itself is not shown yet, so IsWindowVisible would
  // be false for every button; the button's own style says whether it is.
  if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) return TRUE;
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  auto* row = reinterpret_cast<std::vector<RowButton>*>(param);
  row->push_back({child, ButtonBox{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0}});
  return TRUE;
}

struct Rename {
  int id;
  const String* caption;
};

void RenameButtons(HWND box, const ButtonCaptions& captions) {
  const Rename renames[] = {{IDYES, &captions.yes},
                            {IDNO, &captions.no},
                            {IDCANCEL, &captions.cancel},
                            {IDRETRY, &captions.retry}};
  for (const Rename& r : renames) {
    if (r.caption->IsEmpty()) continue;
    if (HWND button = GetDlgItem(box, r.id)) SetWindowTextW(button, WideChars(*r.caption));
  }
}

// Widens the buttons whose captions no longer fit, moving the ones after them
// along and growing the box when the row outgrows it.
void WidenButtons(HWND box) {
  std::vector<RowButton> row;
  EnumChildWindows(box, CollectButton, reinterpret_cast<LPARAM>(&row));
  if (row.empty()) return;
  for (RowButton& b : row) {
    const int id = GetDlgCtrlID(b.window);
    if (id != IDYES && id != IDNO && id != IDCANCEL && id != IDRETRY) continue;
    b.box.neededWidth = ButtonCaptionWidth(b.window);
  }
  std::vector<ButtonBox> boxes;
  for (const RowButton& b : row) boxes.push_back(b.box);
  RECT client{};
  GetClientRect(box, &client);
  const int grow = WidenButtonRow(boxes, client.right - client.left);
  if (grow > 0) {
    // The box grows about its centre so it stays where the system put it.
    RECT frame{};
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, frame.left - grow / 2, frame.top, frame.right - frame.left + grow,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (size_t i = 0; i < row.size(); ++i) {
    const ButtonBox& b = boxes[i];
    SetWindowPos(row[i].window, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Some systems (Wine among them) activate the box while it is still laying
// out its buttons, so the widening waits for a message posted at activation,
// which the box's own message loop delivers once the layout is done.
constexpr UINT kWidenButtonsMessage = WM_APP + 0x5B1;
constexpr wchar_t kPreviousProcedure[] = L"TvMessageBoxProcedure";

LRESULT CALLBACK WidenButtonsProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(GetPropW(box, kPreviousProcedure));
  if (message == kWidenButtonsMessage || message == WM_NCDESTROY) {
    // Back to the box's own procedure before anything else can arrive.
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropW(box, kPreviousProcedure);
    if (message == kWidenButtonsMessage) {
      WidenButtons(box);
      return 0;
    }
  }
  return CallWindowProcW(previous, box, message, wParam, lParam);
}

void WidenButtonsOnceLaidOut(HWND box) {
  const LONG_PTR previous = GetWindowLongPtrW(box, GWLP_WNDPROC);
  if (!previous || !SetPropW(box, kPreviousProcedure, reinterpret_cast<HANDLE>(previous))) return;
  SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WidenButtonsProcedure));
  PostMessageW(box, kWidenButtonsMessage, 0, 0);
}

LRESULT CALLBACK MessageBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  const HHOOK hook = t_pending.hook;
  if (code == HCBT_ACTIVATE && t_pending.look) {
    HWND box = reinterpret_cast<HWND>(wParam);
    if (IsDialogWindow(box)) {
      const MessageBoxLook& look = *t_pending.look;
      if (look.largeIcon && look.smallIcon) {
        SendMessageW(box, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(look.largeIcon));
        SendMessageW(box, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(look.smallIcon));
      }
      RenameButtons(box, look.captions);
      const ButtonCaptions& c = look.captions;
      if (!c.yes.IsEmpty() || !c.no.IsEmpty() || !c.cancel.IsEmpty() || !c.retry.IsEmpty())
        WidenButtonsOnceLaidOut(box);
      // Only the box this hook was set for is changed; any later dialog of the
      // thread keeps its own look.
      RemoveHook();
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

// The box as the user sees it.
int OpenMessageBox(HWND owner, const String& textW, const String& captionW, UINT type, const MessageBoxLook& look) {
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  // A box opened while another is being set up (from inside a window
  // procedure) replaces the pending hook instead of stacking a second one.
  RemoveHook();
  HookGuard guard;
  t_pending.look = &look;
  t_pending.hook = SetWindowsHookExW(WH_CBT, MessageBoxHook, nullptr, GetCurrentThreadId());
  return MessageBoxW(owner, WideChars(textW), WideChars(captionW), type);
}

}  // namespace

MessageBoxLook EngineMessageBoxLook() {
  MessageBoxLook look;
  look.captions.yes = EngineText(langtext::kYes);
  look.captions.no = EngineText(langtext::kNo);
  look.captions.cancel = EngineText(langtext::kCancel);
  look.captions.retry = EngineText(langtext::kRetry);
  const EngineState& state = Engine();
  if (state.settings.HasScriptOption(ScriptOption::kPageIcons)) {
    look.largeIcon = state.largeIcon;
    look.smallIcon = state.smallIcon;
  }
  return look;
}

int ShowMessageBoxWithLook(HWND owner, const String& textW, const String& captionW, UINT type,
                           const MessageBoxLook& look) {
  // Every box of the engine passes here: in quiet mode none opens, each is
  // logged and gets the answer that automatic mode would take or that ends.
  if (QuietMode()) {
    const QuietAnswer answer = QuietBoxAnswer(type);
    RunLogBox(captionW.w_str(), textW.w_str(), BoxButtonName(answer.button), true);
    if (answer.declines) NoteQuestionDeclined();
    return answer.button;
  }
  const int answer = OpenMessageBox(owner, textW, captionW, type, look);
  RunLogBox(captionW.w_str(), textW.w_str(), BoxButtonName(answer), false);
  return answer;
}

int ShowMessageBox(const String& textW, UINT type, const String& captionW) {
  const MessageBoxLook look = EngineMessageBoxLook();
  return ShowMessageBoxWithLook(MessageBoxOwner(), textW, captionW.IsEmpty() ? Engine().productTitleW : captionW, type,
                                look);
}

bool AskOkCancel(const String& textW, const String& captionW) {
  return ShowMessageBox(textW, MB_OKCANCEL | MB_ICONQUESTION, captionW) == IDOK;
}

bool AskYesNo(const String& textW, const String& captionW) {
  return ShowMessageBox(textW, MB_YESNO | MB_ICONQUESTION, captionW) == IDYES;
}

}  // namespace tv
