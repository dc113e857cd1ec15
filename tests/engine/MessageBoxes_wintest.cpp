// The computer-based-training hook must rename the buttons of the very box it
// was set for and widen them so the longer captions fit without overlapping.
#include "engine/MessageBoxes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineState.h"
#include "payload/LanguageTextNumbers.h"
#include "support/WineProcess.h"

namespace tv {
namespace {

struct BoxWindow {
  HWND box = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  reinterpret_cast<BoxWindow*>(param)->box = window;
  return FALSE;
}

std::wstring ControlText(HWND control) {
  wchar_t text[256] = {};
  GetWindowTextW(control, text, 256);
  return text;
}

// Opens the box on a thread of its own (the hook is per thread) and waits
// until it is on screen.
class OpenBox {
 public:
  OpenBox(UINT type, MessageBoxLook look) : look_(std::move(look)) {
    thread_ = std::thread([this, type] {
      threadId_ = GetCurrentThreadId();
      answer_ =
          ShowMessageBoxWithLook(nullptr, String::Wide(L"Question text"), String::Wide(L"Hook Caption"), type, look_);
    });
    for (int i = 0; i < 400 && !window_.box; ++i) {
      Sleep(25);
      if (threadId_) EnumThreadWindows(threadId_, FindBox, reinterpret_cast<LPARAM>(&window_));
    }
  }
  ~OpenBox() {
    if (window_.box && IsWindow(window_.box)) {
      for (int id : {IDCANCEL, IDNO, IDOK}) {
        if (HWND button = GetDlgItem(window_.box, id)) {
          PostMessageW(button, BM_CLICK, 0, 0);
          break;
        }
      }
    }
    if (thread_.joinable()) thread_.join();
  }
  HWND Box() const { return window_.box; }
  int Join() {
    thread_.join();
    return answer_;
  }

 private:
  MessageBoxLook look_;
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  BoxWindow window_;
  int answer_ = 0;
};

MessageBoxLook LongCaptions() {
  MessageBoxLook look;
  look.captions.yes = String::Wide(L"Yes, replace every file now");
  look.captions.no = String::Wide(L"No, keep the files I have");
  look.captions.cancel = String::Wide(L"Cancel the whole installation");
  look.captions.retry = String::Wide(L"Try once more");
  return look;
}

TEST(MessageBoxHook, RenamesButtonsAsTheDriverSeesThem) {
  OpenBox open(MB_YESNOCANCEL | MB_ICONQUESTION, LongCaptions());
  ASSERT_NE(open.Box(), nullptr);
  tvtest::RunOptions options;
  options.press = "No";
  options.timeoutSeconds = 20;
  std::string output;
  const std::vector<tvtest::Dialog> dialogs = tvtest::AnswerDialogs(GetCurrentProcessId(), options, &output);
  ASSERT_EQ(dialogs.size(), 1u) << output;
  EXPECT_EQ(dialogs[0].caption, "Hook Caption");
  EXPECT_EQ(dialogs[0].Text(), "Question text");
  ASSERT_NE(dialogs[0].Control(IDYES), nullptr) << output;
  EXPECT_EQ(dialogs[0].Control(IDYES)->text, "Yes, replace every file now");
  EXPECT_EQ(dialogs[0].Control(IDNO)->text, "No, keep the files I have");
  EXPECT_EQ(dialogs[0].Control(IDCANCEL)->text, "Cancel the whole installation");
  // The pressed button keeps its meaning under its new caption.
  EXPECT_EQ(open.Join(), IDNO);
}

TEST(MessageBoxHook, WidensButtonsWithoutOverlap) {
  for (UINT type : {UINT(MB_YESNOCANCEL), UINT(MB_RETRYCANCEL), UINT(MB_YESNO)}) {
    OpenBox open(type | MB_ICONQUESTION, LongCaptions());
    ASSERT_NE(open.Box(), nullptr);
    HWND box = open.Box();
    // The box is visible a moment before it is activated, and the widening
    // follows the renaming: wait until the renamed Cancel or No button has
    // grown past the system's width.
    const int marker = (type == MB_YESNO) ? IDNO : IDCANCEL;
    for (int i = 0; i < 400; ++i) {
      RECT r{};
      GetWindowRect(GetDlgItem(box, marker), &r);
      if (ControlText(GetDlgItem(box, marker)).size() > 20 && r.right - r.left > 120) break;
      Sleep(25);
    }
    RECT client{};
    GetClientRect(box, &client);
    std::vector<RECT> rects;
    for (int id : {IDYES, IDNO, IDCANCEL, IDRETRY}) {
      HWND button = GetDlgItem(box, id);
      if (!button) continue;
      RECT r{};
      GetWindowRect(button, &r);
      MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
      rects.push_back(r);
      // The caption fits in the button's own font.
      const std::wstring text = ControlText(button);
      HDC dc = GetDC(button);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      SelectObject(dc, old);
      ReleaseDC(button, dc);
      EXPECT_GE(r.right - r.left, extent.cx) << "button " << id << " of type " << type;
      // Still inside the box.
      EXPECT_GE(r.left, client.left);
      EXPECT_LE(r.right, client.right) << "button " << id << " of type " << type;
    }
    ASSERT_GE(rects.size(), 2u);
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &rects[i], &rects[j])) << "buttons " << i << " and " << j;
      }
    }
  }
}

TEST(MessageBoxHook, EmptyCaptionsKeepTheSystemsButtons) {
  MessageBoxLook look;  // before the language table: no texts
  OpenBox open(MB_YESNO | MB_ICONQUESTION, look);
  ASSERT_NE(open.Box(), nullptr);
  EXPECT_FALSE(ControlText(GetDlgItem(open.Box(), IDYES)).empty());
  EXPECT_FALSE(ControlText(GetDlgItem(open.Box(), IDNO)).empty());
}

TEST(MessageBoxHook, LaterBoxOfTheThreadIsNotChanged) {
  // The hook removes itself: a box opened afterwards straight through the
  // system keeps the system's captions.
  // Open and close one hooked box, then a plain one on the same thread.
  std::atomic<DWORD> boxThread{0};
  std::wstring plainYes;
  std::thread worker([&] {
    boxThread = GetCurrentThreadId();
    MessageBoxLook look = LongCaptions();
    ShowMessageBoxWithLook(nullptr, String::Wide(L"first"), String::Wide(L"First"), MB_YESNO, look);
    MessageBoxW(nullptr, L"second", L"Second", MB_YESNO);
  });
  const wchar_t* captions[] = {L"First", L"Second"};
  for (int round = 0; round < 2; ++round) {
    BoxWindow w;
    for (int i = 0; i < 400 && !w.box; ++i) {
      Sleep(25);
      if (boxThread) EnumThreadWindows(boxThread, FindBox, reinterpret_cast<LPARAM>(&w));
      if (w.box && ControlText(w.box) != captions[round]) w.box = nullptr;
    }
    if (!w.box) break;
    if (round == 1) plainYes = ControlText(GetDlgItem(w.box, IDYES));
    PostMessageW(GetDlgItem(w.box, IDNO), BM_CLICK, 0, 0);
    Sleep(200);
  }
  worker.join();
  ASSERT_FALSE(plainYes.empty()) << "the second box was not seen";
  EXPECT_NE(plainYes, L"Yes, replace every file now");
}

String GermanButtons(int number) {
  switch (number) {
    case langtext::kYes:
      return String::Wide(L"Ja, bitte");
    case langtext::kNo:
      return String::Wide(L"Nein, danke");
    case langtext::kCancel:
      return String::Wide(L"Abbrechen");
    case langtext::kRetry:
      return String::Wide(L"Wiederholen");
    default:
      return {};
  }
}

// Restores the engine's state that the test changes.
struct LanguageGuard {
  LanguageGuard(const LanguageGuard&) = delete;
  LanguageGuard& operator=(const LanguageGuard&) = delete;
  explicit LanguageGuard(String (*texts)(int)) { Engine().languageText = texts; }
  ~LanguageGuard() { Engine().languageText = nullptr; }
};

TEST(MessageBoxHook, EngineQuestionUsesLanguageTextsAndProductTitle) {
  LanguageGuard guard(GermanButtons);
  std::atomic<int> answer{-1};
  std::thread box([&] { answer = AskYesNo(String::Wide(L"Weiter?")) ? 1 : 0; });
  tvtest::RunOptions options;
  options.press = "Yes";
  options.timeoutSeconds = 20;
  std::string output;
  const std::vector<tvtest::Dialog> dialogs = tvtest::AnswerDialogs(GetCurrentProcessId(), options, &output);
  box.join();
  ASSERT_EQ(dialogs.size(), 1u) << output;
  // Without a caption of its own a question is titled with the product title.
  EXPECT_EQ(dialogs[0].caption, "Tolvarine Setup");
  ASSERT_NE(dialogs[0].Control(IDYES), nullptr) << output;
  EXPECT_EQ(dialogs[0].Control(IDYES)->text, "Ja, bitte");
  EXPECT_EQ(dialogs[0].Control(IDNO)->text, "Nein, danke");
  EXPECT_EQ(answer, 1);
}

}  // namespace
}  // namespace tv
