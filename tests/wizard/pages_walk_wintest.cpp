// Every page in each of its looks, with the builder's built-in texts of each
// language: the page holds the controls of its look with the texts the
// language gives them, check boxes ticked and text boxes with the caret at
// the start and nothing selected; every control stays inside its page, every
// button's caption fits it, and every label's text fits its rectangle in its
// own font (measured as the control draws it, wrapped at its width). The
// greeting's plain look is a message box, and the progress page is walked
// while it is open.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "DefaultTexts.h"
#include "engine/EngineState.h"
#include "lib/system/Owned.h"
#include "lib/text/WideText.h"
#include "payload/Settings.h"
#include "support/Paths.h"
#include "wizard/Dialog.h"
#include "wizard/PageControls.h"
#include "wizard/ProgressPage.h"
#include "wizard/WizardPages.h"

namespace tv {
namespace {

// The texts of the language being walked. The expected pages and the engine's languageText both
// read them through BuiltInText, so both sides get the same wording and the same product name.
std::span<const DefaultText> g_texts;

std::wstring Wide(const char* utf8) {
  // With -1 the count includes the closing zero. A failed conversion gives 0, and the
  // one-character buffer then yields an empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
  out.resize(wcslen(out.c_str()));
  return out;
}

// The built-in text with a product name of a common length put in.
std::wstring BuiltInText(int number) {
  // A text number is an index into the table; one outside it gives an empty text instead of a read
  // past the end.
  if (number < 0 || static_cast<size_t>(number) >= g_texts.size()) return std::wstring();
  std::wstring text = Wide(g_texts[static_cast<size_t>(number)].text);
  // 9 is the length of the mark. The search can go on from the same place because the name put in
  // does not contain the mark again.
  for (size_t at = text.find(L"<product>"); at != std::wstring::npos; at = text.find(L"<product>", at)) {
    text.replace(at, 9, L"Northwind Office");
  }
  return text;
}

std::wstring EngineFile() {
  const std::string path = tvtest::HostPath(TV_ENGINE_EXE);
  return std::wstring(path.begin(), path.end());
}

std::wstring TextOf(HWND control) {
  wchar_t text[2048] = {};
  // The walk calls this from its second thread, so the call waits until the page's thread handles
  // messages. The buffer holds 2047 characters and the closing zero; a longer text comes back cut.
  SendMessageW(control, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
  return text;
}

std::wstring ClassOf(HWND control) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  return name;
}

// Handed to CheckControl through the LPARAM of EnumChildWindows. It can live on the caller's stack
// because the enumeration ends before that call returns.
struct Checked {
  HWND page;
  std::string where;
};

// Returns TRUE on every path, so a control that fails a check does not end the enumeration and the
// others are still looked at.
BOOL CALLBACK CheckControl(HWND control, LPARAM param) {
  const auto* c = reinterpret_cast<const Checked*>(param);
  if (!IsWindowVisible(control)) return TRUE;
  const int id = GetDlgCtrlID(control);
  RECT client{};
  GetClientRect(c->page, &client);
  RECT r{};
  GetWindowRect(control, &r);
  // The rectangle comes in screen coordinates. Passing it as two points turns both corners into
  // the page's client coordinates, where the bounds check is made.
  MapWindowPoints(nullptr, c->page, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
      << c->where << ": control " << id << " leaves the page: " << r.left << "," << r.top << "," << r.right << ","
      << r.bottom << " in " << client.right << "x" << client.bottom;
  const std::wstring text = TextOf(control);
  const std::wstring cls = ClassOf(control);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  // Only labels and buttons are measured; edit boxes, lists and links have had their position
  // checked by now and are done.
  if (text.empty() || (cls != L"Static" && cls != L"Button")) return TRUE;
  if (cls == L"Static" && (style & SS_TYPEMASK) > SS_RIGHT) return TRUE;  // frames, lines, pictures
  HDC dc = GetDC(control);
  // A fresh device context has the system's default font selected, so the control's own font must
  // go in before measuring. The previous one is put back before the context is released.
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (cls == L"Static") {
    RECT need{0, 0, width, 0};
    // Word wrapping keeps the width and lets the bottom grow with the lines. A single word wider
    // than the label pushes the right edge out instead, so both edges are compared.
    DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    EXPECT_LE(need.bottom, height) << c->where << ": label " << id << " is cut";
    EXPECT_LE(need.right, width) << c->where << ": label " << id << " is cut";
  } else {
    RECT need{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE);
    const bool checkBox = (style & BS_TYPEMASK) == BS_AUTOCHECKBOX || (style & BS_TYPEMASK) == BS_CHECKBOX;
    // A check box loses the width of its mark and 4 pixels: with a mark of 15, a box 200 wide has
    // 181 left for its caption. A push button of that width has 196.
    const int room = checkBox ? width - GetSystemMetrics(SM_CXMENUCHECK) - 4 : width - 4;
    EXPECT_LE(need.right, room) << c->where << ": caption of " << id << " is cut";
  }
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return TRUE;
}

// What a page must show: its caption, each control that must be there with
// its text (a text of nullopt is not compared; `prefix` compares the start),
// the controls its look must not have, and the check boxes' states.
struct ExpectedControl {
  int id;
  std::optional<std::wstring> text;
  bool prefix = false;
};

struct Expected {
  std::wstring caption;
  std::vector<ExpectedControl> controls;
  // Such a control may exist in the template as long as it is hidden.
  std::vector<int> absent;
  // A check box listed in controls but not here must be unticked.
  std::vector<int> ticked;
  // Items of the language list, in order, and the selected one.
  std::vector<std::wstring> listItems;
  // Compared only when listItems is not empty.
  int listSelection = -1;
};

constexpr wchar_t kProductLine[] = L"Northwind Office 2026";
constexpr wchar_t kFolder[] = L"C:\\Program Files\\Northwind Office";
constexpr wchar_t kStatus[] = L"Copying files";
// The test writes this address a second time as a narrow string for LinkAddress; the two must stay
// equal or the greeting's link text will not match.
constexpr wchar_t kAddress[] = L"https://example.com/northwind";

// The controls of a look: the side picture and product line, the banner's
// picture, heading, product line and line, or neither.
void AddLook(Expected& e, int32_t layout, int headingText) {
  // Each look also names pictures of the other looks as absent, so a page loaded with the wrong
  // template fails even if its own controls are in place.
  if (layout == 1) {
    e.controls.push_back({IDC_SIDE_PICTURE, std::nullopt});
    e.controls.push_back({IDC_PRODUCT_LINE, kProductLine});
    e.absent.insert(e.absent.end(), {IDC_BANNER_PICTURE, IDC_BANNER_HEADING});
  } else if (layout == 2) {
    e.controls.push_back({IDC_BANNER_PICTURE, std::nullopt});
    e.controls.push_back({IDC_BANNER_HEADING, BuiltInText(headingText)});
    e.controls.push_back({IDC_BANNER_SUBHEADING, kProductLine});
    e.controls.push_back({IDC_BANNER_LINE, std::nullopt});
    e.absent.push_back(IDC_SIDE_PICTURE);
  } else {
    e.absent.insert(e.absent.end(), {IDC_SIDE_PICTURE, IDC_BANNER_PICTURE, IDC_BANNER_HEADING, IDC_PRODUCT_LINE});
  }
}

// The page's own controls and texts by text number, as the pages' table has
// them: 65 the caption, 48 and 49 the buttons, 52 Browse.
Expected ExpectedPage(PageKind kind, int32_t layout) {
  Expected e;
  e.caption = BuiltInText(65);
  int heading = 65;
  e.controls.push_back({IDC_SEPARATOR, std::nullopt});
  switch (kind) {
    case PageKind::kGreeting: {
      heading = layout == 2 ? 103 : 65;
      // The banner look puts two line breaks before the message, the same as GreetingMessage does
      // for layout 2.
      e.controls.push_back({IDC_MESSAGE, (layout == 2 ? L"\r\n\r\n" : L"") + BuiltInText(1)});
      std::wstring link = BuiltInText(105);
      const size_t at = link.find(L"<a>");
      // 3 is the length of the bare tag. Only the first one gets the address, so the expected text
      // is right for a text with one link.
      if (at != std::wstring::npos) link.replace(at, 3, std::wstring(L"<a href=\"") + kAddress + L"\">");
      e.controls.push_back({IDC_LINK, link});
      e.controls.push_back({IDC_OK, BuiltInText(48)});
      e.controls.push_back({IDC_CANCEL, BuiltInText(49)});
      break;
    }
    case PageKind::kLanguage:
      // The language page is captioned and headed by its own text.
      e.caption = BuiltInText(94);
      heading = 94;
      e.controls.push_back({IDC_MESSAGE, BuiltInText(82)});
      // A list box is checked by its items and its selection, not by a window text, so none is
      // given here.
      e.controls.push_back({IDC_LANGUAGE_LIST, std::nullopt});
      e.controls.push_back({IDC_OK, BuiltInText(48)});
      e.controls.push_back({IDC_CANCEL, BuiltInText(49)});
      e.listItems = {L"English", L"Deutsch"};
      // Goes with CurrentLanguage, which the test sets to 0.
      e.listSelection = 0;
      break;
    case PageKind::kLicence:
      // The lead text stands in the box; the empty message gives way to it.
      e.controls.push_back({IDC_PAGE_TEXT, BuiltInText(63) + L"Text"});
      e.controls.push_back({IDC_OK, BuiltInText(48)});
      e.controls.push_back({IDC_CANCEL, BuiltInText(49)});
      break;
    case PageKind::kReadme:
      e.controls.push_back({IDC_PAGE_TEXT, L"Text"});
      e.controls.push_back({IDC_OK, BuiltInText(48)});
      e.controls.push_back({IDC_CANCEL, BuiltInText(49)});
      break;
    case PageKind::kInstallationFolder:
      // Shows in the banner look alone, since AddLook uses the heading for layout 2 only.
      heading = 24;
      e.controls.push_back({IDC_MESSAGE, BuiltInText(11)});
      e.controls.push_back({IDC_FOLDER, kFolder});
      e.controls.push_back({IDC_BROWSE, BuiltInText(52)});
      e.controls.push_back({IDC_SPACE_REQUIRED, BuiltInText(92) + L" ", true});
      // The free space differs from machine to machine, so only the label and its blank are
      // compared. CheckExpected also demands that something follows them.
      e.controls.push_back({IDC_SPACE_AVAILABLE, BuiltInText(93) + L" ", true});
      // No start-menu page follows: the folder page installs.
      e.controls.push_back({IDC_OK, BuiltInText(90)});
      e.controls.push_back({IDC_CANCEL, BuiltInText(49)});
      break;
    case PageKind::kStartMenuFolder:
      e.controls.push_back({IDC_FOLDER, L"Northwind Office"});
      e.controls.push_back({IDC_BROWSE, BuiltInText(52)});
      e.controls.push_back({IDC_OK, BuiltInText(48)});
      e.controls.push_back({IDC_CANCEL, BuiltInText(49)});
      break;
    case PageKind::kProgress:
      // Takes out the separator put in above, which is not expected on the progress page.
      e.controls.clear();
      e.controls.push_back({IDC_STATUS, kStatus});
      e.controls.push_back({IDC_PROGRESS, std::nullopt});
      e.absent.push_back(IDC_OK);
      break;
    case PageKind::kSummary:
      e.controls.push_back({IDC_MESSAGE, BuiltInText(42)});
      e.controls.push_back({IDC_LAUNCH_1, BuiltInText(83)});
      e.controls.push_back({IDC_LAUNCH_2, BuiltInText(84)});
      e.controls.push_back({IDC_VIEW_README, BuiltInText(85)});
      e.controls.push_back({IDC_LAUNCH_3, BuiltInText(87)});
      e.controls.push_back({IDC_OK, BuiltInText(95)});
      e.absent.push_back(IDC_CANCEL);
      // The test offers all four boxes, and each must start out ticked.
      e.ticked = {IDC_LAUNCH_1, IDC_LAUNCH_2, IDC_VIEW_README, IDC_LAUNCH_3};
      break;
  }
  // Must come after the switch: by then the heading is settled, and the clear for the progress
  // page can no longer wipe the controls of the look.
  AddLook(e, layout, heading);
  return e;
}

// Takes no layout because the page looks the same in each of them. The OK caption is a fixed word
// here, not one of the language's texts, and the entry box starts empty.
Expected ExpectedPasswordPage() {
  Expected e;
  e.caption = BuiltInText(75);
  e.controls = {{IDC_MESSAGE, BuiltInText(76)},
                {IDC_PASSWORD_LABEL, BuiltInText(27)},
                {IDC_PASSWORD, L""},
                {IDC_SEPARATOR, std::nullopt},
                {IDC_OK, L"OK"},
                {IDC_CANCEL, BuiltInText(49)}};
  e.absent = {IDC_SIDE_PICTURE, IDC_BANNER_PICTURE};
  return e;
}

Expected ExpectedMustUninstallPage() {
  Expected e;
  e.caption = BuiltInText(65);
  std::wstring message = BuiltInText(104);
  const size_t at = message.find(L"%s");
  // Puts in the version that the test hands to ShowMustUninstallPage. The two button captions
  // below are the same in each language.
  if (at != std::wstring::npos) message.replace(at, 2, L"1.0");
  e.controls = {{IDC_MESSAGE, message}, {IDC_SEPARATOR, std::nullopt}, {IDC_OK, L"Uninstall"}, {IDC_CANCEL, L"Cancel"}};
  e.absent = {IDC_SIDE_PICTURE, IDC_BANNER_PICTURE};
  return e;
}

// The greeting's plain look: the system's OK/Cancel box with text 1 under
// the page caption.
Expected ExpectedGreetingBox() {
  Expected e;
  e.caption = BuiltInText(65);
  // 0xFFFF is the id Windows gives to the text of a message box. The button captions come from the
  // system in its own language, so they are not compared.
  e.controls = {{0xFFFF, BuiltInText(1)}, {IDOK, std::nullopt}, {IDCANCEL, std::nullopt}};
  e.absent = {IDC_OK, IDC_MESSAGE, IDC_SIDE_PICTURE};
  return e;
}

// Both sides of a comparison go through this, so that a failure prints readable UTF-8 instead of
// wide characters.
std::string Narrow(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(strlen(out.c_str()));
  return out;
}

// Runs on the walk's second thread while the page's own thread handles messages. A failed
// expectation goes on to the next one, so a single walk reports as many differences as it can.
void CheckExpected(HWND page, const std::string& where, const Expected& e) {
  EXPECT_EQ(Narrow(TextOf(page)), Narrow(e.caption)) << where << ": caption";
  for (const ExpectedControl& c : e.controls) {
    HWND control = GetDlgItem(page, c.id);
    if (control == nullptr) {
      ADD_FAILURE() << where << ": no control " << c.id;
      // Without a window there is nothing more to ask about this control, but the rest of the list
      // is still checked.
      continue;
    }
    EXPECT_TRUE(IsWindowVisible(control)) << where << ": control " << c.id << " is hidden";
    if (c.text) {
      const std::wstring text = TextOf(control);
      if (c.prefix) {
        EXPECT_EQ(Narrow(text.substr(0, c.text->size())), Narrow(*c.text)) << where << ": text of " << c.id;
        // A label that ends right after its blank would pass the comparison above, so the value
        // behind it is demanded separately.
        EXPECT_GT(text.size(), c.text->size()) << where << ": text of " << c.id << " has no value";
      } else {
        EXPECT_EQ(Narrow(text), Narrow(*c.text)) << where << ": text of " << c.id;
      }
    }
    const std::wstring cls = ClassOf(control);
    if (_wcsicmp(cls.c_str(), L"Edit") == 0) {
      // The caret at the start, nothing selected, the first line on top.
      DWORD start = 1, end = 1;
      // Both numbers start at 1, so a message that goes unanswered fails the checks instead of
      // passing as 0.
      SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u) << where << ": edit box " << c.id << " selection start";
      EXPECT_EQ(end, 0u) << where << ": edit box " << c.id << " selection end";
      EXPECT_EQ(SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << where << ": edit box " << c.id;
    }
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
      const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
      const bool box = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON ||
                       type == BS_RADIOBUTTON;
      // Push buttons have no check state to compare and are left out.
      if (box) {
        const bool ticked = std::find(e.ticked.begin(), e.ticked.end(), c.id) != e.ticked.end();
        EXPECT_EQ(SendMessageW(control, BM_GETCHECK, 0, 0), ticked ? BST_CHECKED : BST_UNCHECKED)
            << where << ": check box " << c.id;
      }
    }
  }
  for (int id : e.absent) {
    HWND control = GetDlgItem(page, id);
    EXPECT_TRUE(control == nullptr || !IsWindowVisible(control)) << where << ": control " << id << " should not show";
  }
  if (!e.listItems.empty()) {
    HWND list = GetDlgItem(page, IDC_LANGUAGE_LIST);
    ASSERT_NE(list, nullptr) << where;
    // Ends this function when the count is wrong, because the loop below would otherwise ask for
    // items that are not there.
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(e.listItems.size())) << where;
    for (size_t i = 0; i < e.listItems.size(); ++i) {
      // LB_GETTEXT is given no buffer size, so the language names the test uses must stay shorter
      // than this.
      wchar_t item[256] = {};
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
      EXPECT_EQ(Narrow(item), Narrow(e.listItems[i])) << where << ": language " << i;
    }
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), e.listSelection) << where << ": the chosen language";
  }
}

struct Found {
  HWND window = nullptr;
};

BOOL CALLBACK FindPage(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<Found*>(param);
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  // #32770 is the class of the system's dialogs and also of its message boxes, so one search finds
  // both the pages and the plain greeting. A window that is still hidden or disabled is passed
  // over.
  if (IsWindowVisible(window) && IsWindowEnabled(window) && wcscmp(name, L"#32770") == 0) {
    found->window = window;
    // Ends the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

// The pages read the engine's global state, so the fixture puts its own texts, settings and
// template module there and takes them back afterwards. A page belongs to the thread that created
// it and most show calls return only once it is closed, which is why a second thread plays the
// user.
class PageWalk : public testing::Test {
 protected:
  void SetUp() override {
    // Loaded as data, the program's templates can be read without any of its code being run.
    module_.Reset(LoadLibraryExW(EngineFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module_) GTEST_SKIP() << "engine.exe is not built";
    SetPageTemplateModule(module_.Get());
    saved_ = Engine().settings;
    // Looks up g_texts at the time of the call, so a change of g_texts switches the language
    // without a new callback.
    Engine().languageText = [](int number) { return Utf16FromWide(BuiltInText(number)); };
    Engine().backgroundWindow = nullptr;
    Engine().settings.WizardText = String();
    // Taken on the test's thread, because the second thread needs this id to search for windows
    // that are not its own.
    mainThread_ = GetCurrentThreadId();
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when nothing was saved that could be put back.
    if (!module_) return;
    // Comes before the module is released below, so that the pages never hold a handle to an
    // unloaded module.
    SetPageTemplateModule(nullptr);
    Engine().settings = saved_;
    Engine().languageText = nullptr;
    module_.Reset();
  }

  // Shows one page on this thread while a second one checks it and presses
  // the button that closes it (none: it only says it is done).
  void Walk(const std::string& where, int closeWith, const Expected& expected, const std::function<void()>& show) {
    // Reset before the thread starts; a value left from the walk before would end PumpUntilDone at
    // once.
    done_ = false;
    std::thread user([&] {
      HWND page = nullptr;
      // 400 tries 25 ms apart wait about 10 seconds for the page.
      for (int i = 0; i < 400 && !page; ++i) {
        Found found;
        EnumThreadWindows(mainThread_, &FindPage, reinterpret_cast<LPARAM>(&found));
        page = found.window;
        if (!page) Sleep(25);
      }
      if (!page) {
        ADD_FAILURE() << where << ": no page";
        // Without this the pump of a modeless page would never end when no page is found.
        done_ = true;
        return;
      }
      Sleep(50);
      Checked checked{page, where};
      EnumChildWindows(page, &CheckControl, reinterpret_cast<LPARAM>(&checked));
      CheckExpected(page, where, expected);
      // Posted, not sent, so this thread does not have to wait while the page handles the click
      // and closes.
      if (closeWith != 0) PostMessageW(GetDlgItem(page, closeWith), BM_CLICK, 0, 0);
      // Set after the checks, so that a modeless page is not closed while they still read from it.
      done_ = true;
    });
    show();
    // The thread holds references to this call's arguments, so it must end before Walk returns.
    user.join();
  }

  // A modeless page stays open, its messages pumped, until the walk is done.
  void PumpUntilDone() {
    // The second thread's messages to the controls wait for this thread. If it did not pump, the
    // checks would never finish and done_ would never be set.
    while (!done_) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      // Gives up the processor between rounds; messages that arrive meanwhile are picked up in the
      // next one.
      Sleep(10);
    }
  }

  // Written by the second thread and read by the pump on the test's thread, hence atomic.
  std::atomic<bool> done_{false};

  OwnedModule module_;
  Settings saved_;
  DWORD mainThread_ = 0;
};

// Eight walks for each of the three looks and two pages without looks make 26 walks for a
// language.
TEST_F(PageWalk, EveryPageOfEveryLookShowsItsControlsWithTheTextsOfEveryLanguage) {
  // A reference to the engine's live settings, so each change below is seen by the pages at once.
  // TearDown puts the old ones back.
  Settings& s = Engine().settings;
  s.WizardText = Utf16FromWide(kProductLine);
  s.LinkAddress = "https://example.com/northwind";
  s.Languages = LanguageTable();
  s.Languages.Names.Append(Utf16FromWide(L"English"));
  s.Languages.Names.Append(Utf16FromWide(L"Deutsch"));
  s.CurrentLanguage = 0;
  using K = PageKind;
  for (const DefaultLanguage& language : DefaultLanguages()) {
    // Set before any expected page is built, since building one already reads the texts.
    g_texts = language.texts;
    for (int32_t layout : {0, 1, 2}) {
      const std::string where = std::string(language.code) + " layout " + std::to_string(layout);
      // Clears what the previous look left behind. The progress page's layout is not among those
      // set here; it is passed to Open directly.
      s.Layouts = {};
      s.Layouts.Greeting = s.Layouts.Language = s.Layouts.Licence = s.Layouts.Readme = layout;
      s.Layouts.InstallationFolder = s.Layouts.StartMenuFolder = s.Layouts.Summary = layout;
      if (layout != 0) {
        Walk(where + " greeting", IDC_CANCEL, ExpectedPage(K::kGreeting, layout), [] { ShowGreeting(Engine()); });
      } else {
        // The plain greeting is a system message box, so it is closed by the system's IDCANCEL and
        // not by the wizard's IDC_CANCEL.
        Walk(where + " greeting box", IDCANCEL, ExpectedGreetingBox(), [] { ShowGreeting(Engine()); });
      }
      Walk(where + " language", IDC_OK, ExpectedPage(K::kLanguage, layout), [] {
        Background background;
        ShowLanguagePage(Engine(), background);
      });
      // The lead is joined to the text here, in the same way as ExpectedPage builds it.
      Walk(where + " licence", IDC_CANCEL, ExpectedPage(K::kLicence, layout),
           [] { ShowDocumentPage(Engine(), PageKind::kLicence, Utf16FromWide(BuiltInText(63) + L"Text")); });
      Walk(where + " readme", IDC_CANCEL, ExpectedPage(K::kReadme, layout),
           [] { ShowDocumentPage(Engine(), PageKind::kReadme, Utf16FromWide(L"Text")); });
      Walk(where + " start menu", IDC_CANCEL, ExpectedPage(K::kStartMenuFolder, layout), [] {
        String name = Utf16FromWide(L"Northwind Office");
        ShowStartMenuPage(Engine(), name, false);
      });
      Walk(where + " folder", IDC_CANCEL, ExpectedPage(K::kInstallationFolder, layout), [] {
        FolderPageFacts facts;
        facts.folderW = Utf16FromWide(kFolder);
        facts.requiredSpace = [](const String&) { return uint64_t{123456789}; };
        FolderChoice choice;
        ChooseFolderOnPage(Engine(), facts, choice);
      });
      // Closed with 0, since no button is pressed: the walk only sets done_, and the page is then
      // closed from here. The status goes in before the pumping starts, because the checks look
      // for it.
      Walk(where + " progress", 0, ExpectedPage(K::kProgress, layout), [this, layout] {
        ProgressPage progress(Engine());
        progress.Open(layout);
        progress.ShowText(String::Wide(kStatus));
        progress.ShowPercent(40);
        PumpUntilDone();
        progress.Close();
      });
      // Closed with OK, as this page must not show a Cancel button.
      Walk(where + " summary", IDC_OK, ExpectedPage(K::kSummary, layout), [] {
        SummaryOffer offer;
        offer.launchProgram1 = offer.launchProgram2 = offer.readme = offer.launchProgram3 = true;
        ShowSummaryPage(Engine(), offer);
      });
    }
    // These two have no look of their own and are walked once for each language. Layout 2 is still
    // set from the loop, so the check for absent pictures also shows that it has no effect on
    // them.
    Walk(std::string(language.code) + " password", IDC_CANCEL, ExpectedPasswordPage(),
         [] { ShowPasswordPage(Engine(), Utf16FromWide(L"secret")); });
    Walk(std::string(language.code) + " must uninstall", IDC_CANCEL, ExpectedMustUninstallPage(),
         [] { ShowMustUninstallPage(Engine(), Utf16FromWide(L"1.0")); });
  }
  // From here on BuiltInText gives an empty text for any number.
  g_texts = {};
}

}  // namespace
}  // namespace tv
