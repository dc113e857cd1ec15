// The wizard pages as real dialogs under Wine, driven from a second thread of
// the test as a user would: typing into their boxes and pressing their
// buttons. The templates are the engine's own, read from engine.exe.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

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

// Every text of the table reads "T<number>", so each box and page is known
// by its caption.
std::wstring NumberedText(int number) { return L"T" + std::to_wstring(number); }

// The path is widened one char at a time with no decoding, so it comes out right for plain ASCII
// build paths.
std::wstring EngineFile() {
#ifdef TV_ENGINE_EXE
  const std::string path = tvtest::HostPath(TV_ENGINE_EXE);
#else
  const std::string path = tvtest::HostPath(std::string(TV_BINARY_DIR) + "/src/main/engine.exe");
#endif
  return std::wstring(path.begin(), path.end());
}

// What the enumeration callback gets through its LPARAM: the caption to look for goes in, and the
// matching window comes back, staying null when nothing matched.
struct Found {
  DWORD thread;
  const wchar_t* caption;
  HWND window = nullptr;
};

// Returning FALSE ends the enumeration, so the first match is kept. The class name "#32770"
// belongs to standard dialogs, which covers pages made from templates as well as message boxes. A
// window that owns an open modal box is disabled, so the enabled check passes over a page until
// the box in front of it is gone.
BOOL CALLBACK FindCaption(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<Found*>(param);
  wchar_t name[64] = {};
  wchar_t caption[256] = {};
  GetClassNameW(window, name, 64);
  GetWindowTextW(window, caption, 256);
  if (IsWindowVisible(window) && IsWindowEnabled(window) && wcscmp(name, L"#32770") == 0 &&
      wcscmp(caption, found->caption) == 0) {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

// The send blocks until the page's thread has answered, so the text is current at that moment. It
// is cut at 1023 characters, and a control that does not exist reads as an empty text.
std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[1024] = {};
  SendMessageW(GetDlgItem(dialog, id), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  return text;
}

// A single-line edit box notifies its parent while it handles WM_SETTEXT, so the page has already
// reacted when this returns and a test may check the buttons on the next line. WM_SETTEXT ignores
// the box's length limit; tests of that limit use EM_REPLACESEL instead.
void SetItem(HWND dialog, int id, const std::wstring& text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Runs the user's part on a thread of its own while the page runs modally
// on this one; the user waits for windows by caption.
class PageTest : public testing::Test {
 protected:
  // Engine() is shared by the tests of the process, so its settings are copied before a test
  // changes them. Each text number is then answered by its own caption, which is what lets WaitFor
  // tell one window from another.
  void SetUp() override {
    // Loaded as a data file, the engine's resources can be read but none of its code runs.
    module_.Reset(LoadLibraryExW(EngineFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    // The skip leaves SetUp here, before the settings are saved; TearDown checks the module for
    // the same reason.
    if (!module_) GTEST_SKIP() << "engine.exe is not built";
    SetPageTemplateModule(module_.Get());
    saved_ = Engine().settings;
    Engine().languageText = [](int number) { return Utf16FromWide(NumberedText(number)); };
    Engine().backgroundWindow = nullptr;
    // Pages run on the thread that runs the test, so this is where the user's thread has to look
    // for their windows.
    mainThread_ = GetCurrentThreadId();
  }

  void TearDown() override {
    // The user's steps may still be running when a test body ends. They have to finish before the
    // settings and the module they rely on are taken away, and destroying a thread that was never
    // joined would end the process.
    if (user_.joinable()) user_.join();
    // After a skipped SetUp, saved_ holds nothing taken from the engine, so writing it back would
    // replace the real settings.
    if (!module_) return;
    SetPageTemplateModule(nullptr);
    Engine().settings = saved_;
    Engine().languageText = nullptr;
    module_.Reset();
  }

  // Call this before showing the page, because showing it blocks the test's thread. A test that
  // needs a second user must join the first: assigning to a thread that is still joinable ends the
  // process. Steps that write to locals of the test also need a join before those locals are read.
  void User(std::function<void()> steps) {
    user_ = std::thread([steps] { steps(); });
  }

  // The first visible, enabled dialog of the page's thread with the caption.
  HWND WaitFor(const wchar_t* caption) {
    // 400 tries with 25 ms between them give a window about ten seconds to appear. Each try starts
    // with a fresh record, so nothing is carried over from the last one.
    for (int i = 0; i < 400; ++i) {
      Found found{mainThread_, caption};
      EnumThreadWindows(mainThread_, &FindCaption, reinterpret_cast<LPARAM>(&found));
      if (found.window) return found.window;
      Sleep(25);
    }
    // This records the failure and carries on, since a fatal assertion cannot be used in a
    // function that returns a value. Callers therefore have to test the result for null.
    ADD_FAILURE() << "no window captioned " << std::string(caption, caption + wcslen(caption));
    return nullptr;
  }

  OwnedModule module_;
  Settings saved_;
  // Set before the user's thread starts and not changed while it runs, so that thread can read it
  // without a lock.
  DWORD mainThread_ = 0;
  std::thread user_;
};

TEST_F(PageTest, PasswordWrongKeepsThePageOpenAfterTheErrorBoxAndTheRightOneCloses) {
  // Both flags are written by the user's thread and read by the test's thread, the latter after
  // the join.
  std::atomic<bool> sawError{false};
  std::atomic<bool> stayedOpen{false};
  User([&] {
    HWND page = WaitFor(L"T75");
    if (!page) return;
    EXPECT_EQ(ItemText(page, IDC_MESSAGE), L"T76");
    EXPECT_EQ(ItemText(page, IDC_PASSWORD_LABEL), L"T27");
    EXPECT_EQ(ItemText(page, IDC_OK), L"OK");
    EXPECT_EQ(ItemText(page, IDC_CANCEL), L"T49");
    SetItem(page, IDC_PASSWORD, L"Secret");  // the case differs
    // The click is posted, not sent: a wrong password opens a modal box inside the click's
    // handler, and a send would not return until that box closed, leaving nobody to close it.
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
    HWND error = WaitFor(L"T21");
    if (!error) return;
    sawError = true;
    PostMessageW(error, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The same page again, ready for a new try.
    HWND again = WaitFor(L"T75");
    // An equal handle means the page stayed in place behind the box. A page that had been closed
    // and opened again would be a new window.
    stayedOpen = again == page;
    SetItem(again, IDC_PASSWORD, L"secret");
    PostMessageW(GetDlgItem(again, IDC_OK), BM_CLICK, 0, 0);
  });
  // This runs the page's modal loop and returns once the user's thread has closed the page.
  EXPECT_TRUE(ShowPasswordPage(Engine(), Utf16FromWide(L"secret")));
  user_.join();
  EXPECT_TRUE(sawError);
  EXPECT_TRUE(stayedOpen);
}

TEST_F(PageTest, PasswordCancelAndTheCloseBoxBothDecline) {
  User([&] {
    if (HWND page = WaitFor(L"T75")) PostMessageW(GetDlgItem(page, IDC_CANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(ShowPasswordPage(Engine(), Utf16FromWide(L"secret")));
  // The first user must be joined before User assigns a new thread to user_.
  user_.join();
  User([&] {
    // IDCANCEL is the command a dialog gets by default from its close box or the Esc key, so this
    // declines without touching the page's own button.
    if (HWND page = WaitFor(L"T75")) PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_FALSE(ShowPasswordPage(Engine(), Utf16FromWide(L"secret")));
}

TEST_F(PageTest, TheEditBoxTakesAtMost64PasswordCharacters) {
  User([&] {
    HWND page = WaitFor(L"T75");
    if (!page) return;
    const std::wstring typed(70, L'x');
    // EM_REPLACESEL inserts text as typing does and so respects the limit: of the 70 characters
    // offered, 64 stay.
    SendMessageW(GetDlgItem(page, IDC_PASSWORD), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(typed.c_str()));
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(page, IDC_PASSWORD)), 64);
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  // The expected password is exactly the 64 characters that fit, so acceptance also shows that the
  // whole content of the box is compared.
  EXPECT_TRUE(ShowPasswordPage(Engine(), Utf16FromWide(std::wstring(64, L'x'))));
}

TEST_F(PageTest, StartMenuNameWithAColonDisablesOkUntilItIsRemoved) {
  // The name goes in as the page's first suggestion and comes back as the user's last entry. Its
  // backslash leaves OK enabled, while the colon tried below does not.
  String name = Utf16FromWide(L"Vendor\\Tool");
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    EXPECT_EQ(ItemText(page, IDC_FOLDER), L"Vendor\\Tool");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_OK)));
    SetItem(page, IDC_FOLDER, L"Tool: 2");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_OK)));
    SetItem(page, IDC_FOLDER, L"Tool 2");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_OK)));
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(ShowStartMenuPage(Engine(), name, false));
  EXPECT_EQ(WideFromUtf16(name), L"Tool 2");
}

TEST_F(PageTest, GreetingWithThePlainLookIsAnOkCancelBox) {
  Engine().settings.Layouts.Greeting = 0;
  User([&] {
    HWND box = WaitFor(L"T65");
    if (!box) return;
    EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
    EXPECT_NE(GetDlgItem(box, IDCANCEL), nullptr);
    EXPECT_EQ(GetDlgItem(box, IDC_OK), nullptr);  // not a page
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The box runs on this thread like a page does, and its Cancel makes the greeting return false.
  EXPECT_FALSE(ShowGreeting(Engine()));
}

TEST_F(PageTest, GreetingBannerShowsItsHeadingAndTheLinkText) {
  Engine().settings.Layouts.Greeting = 2;
  Engine().settings.LinkAddress = "http://example.test/";
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    EXPECT_EQ(ItemText(page, IDC_BANNER_HEADING), L"T103");
    EXPECT_EQ(ItemText(page, IDC_MESSAGE), L"\r\n\r\nT1");
    EXPECT_EQ(ItemText(page, IDC_OK), L"T48");
    // The link control itself carries the link's id, visible, with no
    // second control beside it.
    HWND link = GetDlgItem(page, IDC_LINK);
    EXPECT_NE(link, nullptr);
    wchar_t className[32] = {};
    GetClassNameW(link, className, 32);
    EXPECT_STREQ(className, WC_LINK);
    EXPECT_TRUE(IsWindowVisible(link));
    // The text is searched for instead of compared, so anything the link control's text holds
    // around it does not matter.
    EXPECT_NE(ItemText(page, IDC_LINK).find(L"T105"), std::wstring::npos) << ItemText(page, IDC_LINK);
    EXPECT_EQ(GetDlgItem(page, 1046), nullptr);
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(ShowGreeting(Engine()));
}

TEST_F(PageTest, DecoratedButtonsGetPaddedCaptions) {
  // One bit is added and the other product options stay as they were; TearDown restores the whole
  // set.
  Engine().settings.ProductOptions |= 0x400;
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    EXPECT_EQ(ItemText(page, IDC_OK), L"  T48  ");
    EXPECT_EQ(ItemText(page, IDC_CANCEL), L"  T49  ");
    // The button type is a number held in the low style bits, not a flag of its own, so it has to
    // be masked out and compared whole.
    EXPECT_EQ(GetWindowLongPtrW(GetDlgItem(page, IDC_OK), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(ShowDocumentPage(Engine(), PageKind::kLicence, Utf16FromWide(L"Line one\nLine two")));
}

TEST_F(PageTest, LicenceTextIsShownWithWindowsLineBreaks) {
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    // A multiline edit box breaks lines at CR LF, so the bare line feed passed in below has to
    // arrive here as a pair.
    EXPECT_EQ(ItemText(page, IDC_PAGE_TEXT), L"Line one\r\nLine two");
    PostMessageW(GetDlgItem(page, IDC_CANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(ShowDocumentPage(Engine(), PageKind::kLicence, Utf16FromWide(L"Line one\nLine two")));
}

// The page opens at the document's first line, with nothing selected, and
// the box reaches up to where the empty message would stand, in every look.
TEST_F(PageTest, DocumentPagesOpenAtTheTopWithNothingSelectedAndTheBoxInTheMessagesRoom) {
  std::wstring text;
  // 120 lines are meant to be more than the box can show. With a short text the first visible line
  // would be 0 even if the page had opened at the end.
  for (int i = 1; i <= 120; ++i) text += L"Line " + std::to_wstring(i) + L"\n";
  struct Case {
    PageKind kind;
    int32_t layout;
  };
  for (const Case c : {Case{PageKind::kLicence, 0}, Case{PageKind::kLicence, 1}, Case{PageKind::kLicence, 2},
                       Case{PageKind::kReadme, 0}, Case{PageKind::kReadme, 1}, Case{PageKind::kReadme, 2}}) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " layout " << c.layout);
    // Both layouts are set, so the case holds whichever of the two the page kind reads.
    Engine().settings.Layouts.Licence = c.layout;
    Engine().settings.Layouts.Readme = c.layout;
    User([&] {
      HWND page = WaitFor(L"T65");
      if (!page) return;
      HWND box = GetDlgItem(page, IDC_PAGE_TEXT);
      // Starting at 1 means that a message which filled in nothing would fail the checks for 0.
      DWORD start = 1, end = 1;
      SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u);
      EXPECT_EQ(end, 0u);
      EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
      // GetFocus reports on the calling thread's own windows, so the focus of the page's thread
      // has to be asked for this way. The call needs cbSize filled in first.
      GUITHREADINFO gui{};
      gui.cbSize = sizeof(gui);
      GetGUIThreadInfo(mainThread_, &gui);
      EXPECT_EQ(gui.hwndFocus, box);
      HWND message = GetDlgItem(page, IDC_MESSAGE);
      EXPECT_FALSE(IsWindowVisible(message));
      RECT messageRect{}, boxRect{};
      GetWindowRect(message, &messageRect);
      GetWindowRect(box, &boxRect);
      // A hidden window keeps its rectangle, so the unseen message still marks the height at which
      // the box should begin.
      EXPECT_EQ(boxRect.top, messageRect.top);
      PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ShowDocumentPage(Engine(), c.kind, Utf16FromWide(text)));
    // Joined in every round, because the next round's User assigns a new thread.
    user_.join();
  }
}

// The banner's heading and product line stand on the banner's own colour: a
// point of their rectangles past the end of their text is the banner's, not
// the dialog's grey.
TEST_F(PageTest, BannerHeadingsAreDrawnOnTheBannersColour) {
  Engine().settings.Layouts.Licence = 2;
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    // Everything is repainted before the call returns, and the pause after it gives the picture
    // time to reach the screen, where the pixels are read.
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(200);
    HDC screen = GetDC(nullptr);
    RECT banner{};
    GetWindowRect(GetDlgItem(page, IDC_BANNER_PICTURE), &banner);
    // Right and bottom edges of a window rectangle lie just outside it, so small offsets inwards
    // are needed to hit a pixel of the control. The sample is taken near the banner's top right
    // corner.
    const COLORREF bannerColour = GetPixel(screen, banner.right - 3, banner.top + 2);
    for (int id : {IDC_BANNER_HEADING, IDC_BANNER_SUBHEADING}) {
      RECT rect{};
      GetWindowRect(GetDlgItem(page, id), &rect);
      EXPECT_EQ(GetPixel(screen, rect.right - 2, rect.bottom - 2), bannerColour) << "control " << id;
    }
    ReleaseDC(nullptr, screen);
    // Without this check the loop above would also pass if the banner and both lines were all
    // drawn in the dialog's grey.
    EXPECT_NE(bannerColour, GetSysColor(COLOR_BTNFACE));
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(ShowDocumentPage(Engine(), PageKind::kLicence, Utf16FromWide(L"Text")));
}

// Captions longer than the template's room, as German and French give them.
std::wstring LongText(int number) {
  // The texts not listed keep their numbered form, so pages can still be found by caption while
  // the buttons and the label get long ones.
  switch (number) {
    case 27:
      return L"Kennwort f\u00fcr diese Installation :";
    case 48:
      return L"&Weiter zur n\u00e4chsten Seite >";
    case 49:
      return L"Installation abbrechen";
    case 52:
      return L"&Durchsuchen des Ordners...";
    default:
      return NumberedText(number);
  }
}

// A fresh device context carries the system's default font, so the control's own font is selected
// before measuring and the old one is put back before the release. An "&" in a caption is counted
// as a character, which makes the result slightly wider than what is drawn.
int NeededWidth(HWND control, const std::wstring& text) {
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return extent.cx;
}

RECT RectIn(HWND page, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(page, id), &rect);
  // Passing null as the source means screen coordinates. The rectangle is handed over as two
  // points, its top left and bottom right corners, and ends up relative to the page's client area.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Every caption fits its button and the label its text; nothing overlaps and
// nothing leaves the page.
TEST_F(PageTest, LongCaptionsWidenTheirButtonsAndTheLabelItsText) {
  // This replaces the table SetUp installed; TearDown clears it again.
  Engine().languageText = [](int number) { return Utf16FromWide(LongText(number)); };
  // For each listed button the caption must fit and both sides must lie within the page. OK and
  // Cancel are compared on every call, listed or not, with OK expected on the left.
  auto checkButtons = [](HWND page, std::initializer_list<int> ids) {
    RECT client{};
    GetClientRect(page, &client);
    for (int id : ids) {
      const RECT r = RectIn(page, id);
      EXPECT_GE(r.right - r.left, NeededWidth(GetDlgItem(page, id), ItemText(page, id))) << "button " << id;
      EXPECT_GE(r.left, 0) << "button " << id;
      EXPECT_LE(r.right, client.right) << "button " << id;
    }
    const RECT ok = RectIn(page, IDC_OK);
    const RECT cancel = RectIn(page, IDC_CANCEL);
    EXPECT_LE(ok.right, cancel.left);
  };
  User([&] {
    HWND page = WaitFor(L"T75");
    if (!page) return;
    checkButtons(page, {IDC_CANCEL});
    const RECT label = RectIn(page, IDC_PASSWORD_LABEL);
    const RECT edit = RectIn(page, IDC_PASSWORD);
    EXPECT_GE(label.right - label.left, NeededWidth(GetDlgItem(page, IDC_PASSWORD_LABEL), LongText(27)));
    EXPECT_LE(label.right, edit.left);
    PostMessageW(GetDlgItem(page, IDC_CANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(ShowPasswordPage(Engine(), Utf16FromWide(L"secret")));
  // Besides freeing user_ for the next user, the join makes sure the first page's checks are
  // finished before the second page opens.
  user_.join();
  String name = Utf16FromWide(L"Tool");
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    checkButtons(page, {IDC_OK, IDC_CANCEL, IDC_BROWSE});
    EXPECT_LE(RectIn(page, IDC_FOLDER).right, RectIn(page, IDC_BROWSE).left);
    PostMessageW(GetDlgItem(page, IDC_CANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(ShowStartMenuPage(Engine(), name, false));
}

// Adds the path of a folder that should not exist when a test starts and that is removed when it
// ends.
class FolderPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    folder_ = std::wstring(temp) + L"tv_wizard_folder_" + std::to_wstring(GetCurrentProcessId());
    // Clears what an earlier run may have left, since the tests check whether the folder is new.
    // RemoveDirectoryW deletes empty directories and simply fails when there is none.
    RemoveDirectoryW(folder_.c_str());
  }
  void TearDown() override {
    RemoveDirectoryW(folder_.c_str());
    PageTest::TearDown();
  }
  std::wstring folder_;
};

TEST_F(FolderPageTest, RefusedNameShowsItsTextThenANewFolderIsCreatedAndAccepted) {
  FolderPageFacts facts;
  facts.folderW = Utf16FromWide(L"C:\\Start");
  // 1536 bytes divided by 1024 is 1.5, which the page shows as "1.50 KB".
  facts.requiredSpace = [](const String&) { return uint64_t{1536}; };
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    EXPECT_EQ(ItemText(page, IDC_FOLDER), L"C:\\Start");
    EXPECT_EQ(ItemText(page, IDC_SPACE_REQUIRED), L"T92 1.50 KB");
    // The free space differs from machine to machine, so just the start is checked: rfind with
    // position 0 finds the prefix at the beginning or not at all.
    EXPECT_EQ(ItemText(page, IDC_SPACE_AVAILABLE).rfind(L"T93 ", 0), 0u);
    EXPECT_EQ(ItemText(page, IDC_OK), L"T90");  // no start-menu page follows
    // The edit box stops at 259 characters.
    SetItem(page, IDC_FOLDER, L"");
    const std::wstring typed(300, L'a');
    SendMessageW(GetDlgItem(page, IDC_FOLDER), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(typed.c_str()));
    // 259 characters plus the closing null make up the 260 of MAX_PATH.
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(page, IDC_FOLDER)), 259);
    // Windows does not allow "|" in a file name, so this answer is refused with the error box.
    SetItem(page, IDC_FOLDER, L"C:\\a|b");
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
    HWND error = WaitFor(L"T21");
    if (!error) return;
    PostMessageW(error, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND again = WaitFor(L"T65");
    if (!again) return;
    EXPECT_EQ(ItemText(again, IDC_FOLDER), L"C:\\a|b");  // the page reopens with the answer
    // The trailing backslash is typed on purpose: the choice checked at the end has to come back
    // without it.
    SetItem(again, IDC_FOLDER, folder_ + L"\\");
    PostMessageW(GetDlgItem(again, IDC_OK), BM_CLICK, 0, 0);
  });
  FolderChoice choice;
  EXPECT_TRUE(ChooseFolderOnPage(Engine(), facts, choice));
  user_.join();
  EXPECT_EQ(WideFromUtf16(choice.folderW), folder_);
  EXPECT_TRUE(choice.createdNew);
  EXPECT_NE(GetFileAttributesW(folder_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FolderPageTest, TooLittleSpaceAndANewFolderAreAskedAboutAndNoOpensThePageAgain) {
  // With this option on, a folder that does not exist yet leads to a question before it is
  // created.
  Engine().settings.SetScriptOption(ScriptOption::kAskBeforeCreatingFolder, true);
  FolderPageFacts facts;
  facts.folderW = Utf16FromWide(folder_);
  // More than any drive holds.
  facts.requiredSpace = [](const String&) { return uint64_t{1} << 60; };
  std::atomic<int> pagesSeen{0};
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    ++pagesSeen;
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
    HWND space = WaitFor(L"T20");
    if (!space) return;
    // 0xFFFF is the id a standard message box gives its text control.
    EXPECT_EQ(ItemText(space, 0xFFFF), L"T19");
    // Yes to the shortage of space leads on to the question about the new folder; the No given
    // there brings the page back instead of ending it.
    PostMessageW(space, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    HWND create = WaitFor(L"T24");
    if (!create) return;
    EXPECT_EQ(ItemText(create, 0xFFFF), L"T23");  // the folder will be created
    PostMessageW(create, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    HWND again = WaitFor(L"T65");
    if (!again) return;
    ++pagesSeen;
    PostMessageW(GetDlgItem(again, IDC_CANCEL), BM_CLICK, 0, 0);
  });
  FolderChoice choice;
  EXPECT_FALSE(ChooseFolderOnPage(Engine(), facts, choice));
  user_.join();
  EXPECT_EQ(pagesSeen, 2);
  // Neither the refused question nor the cancelled page may leave a folder behind.
  EXPECT_EQ(GetFileAttributesW(folder_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FolderPageTest, CancelDeclinesAndCreatesNothing) {
  FolderPageFacts facts;
  facts.folderW = Utf16FromWide(folder_);
  // With another page to follow, OK reads T48; the test that leaves this unset sees T90 on the
  // same button.
  facts.startMenuPageFollows = true;
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    EXPECT_EQ(ItemText(page, IDC_OK), L"T48");
    PostMessageW(GetDlgItem(page, IDC_CANCEL), BM_CLICK, 0, 0);
  });
  FolderChoice choice;
  EXPECT_FALSE(ChooseFolderOnPage(Engine(), facts, choice));
  EXPECT_EQ(GetFileAttributesW(folder_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PageTest, SummaryWithOneLaunchProgramShowsOneBoxCentredInItsBand) {
  Engine().settings.Layouts.Summary = 0;
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    EXPECT_EQ(ItemText(page, IDC_OK), L"T95");
    EXPECT_EQ(ItemText(page, IDC_MESSAGE), L"T42");
    HWND box = GetDlgItem(page, IDC_LAUNCH_1);
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(ItemText(page, IDC_LAUNCH_1), L"T83");
    // The boxes not on offer still exist in the dialog, so they are checked for being hidden, not
    // for being absent.
    for (int id : {IDC_LAUNCH_2, IDC_VIEW_README, IDC_LAUNCH_3}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, id)));
    RECT message{}, line{}, boxRect{};
    GetWindowRect(GetDlgItem(page, IDC_MESSAGE), &message);
    GetWindowRect(GetDlgItem(page, IDC_SEPARATOR), &line);
    GetWindowRect(box, &boxRect);
    // The band runs from the message's bottom to the separator's top. With those at 100 and 200
    // its middle is 150, and a box from 142 to 158 has the same middle. Halving whole numbers can
    // drop a half on either side, hence the tolerance of one pixel.
    const int band = (message.bottom + line.top) / 2;
    const int middle = (boxRect.top + boxRect.bottom) / 2;
    EXPECT_LE(std::abs(band - middle), 1);
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  SummaryOffer offer;
  offer.launchProgram1 = true;
  // The user presses OK without touching the box, so a true result shows that an offered box
  // starts out ticked.
  const SummaryOffer ticked = ShowSummaryPage(Engine(), offer);
  EXPECT_TRUE(ticked.launchProgram1);
  EXPECT_FALSE(ticked.launchProgram2);
}

TEST_F(PageTest, SummaryBoxesLeftUnticked) {
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    // BM_SETCHECK changes the tick without sending the page a click, so the result depends on the
    // state of the box itself.
    SendMessageW(GetDlgItem(page, IDC_VIEW_README), BM_SETCHECK, BST_UNCHECKED, 0);
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  SummaryOffer offer;
  offer.launchProgram2 = true;
  offer.readme = true;
  const SummaryOffer ticked = ShowSummaryPage(Engine(), offer);
  EXPECT_TRUE(ticked.launchProgram2);
  EXPECT_FALSE(ticked.readme);
}

TEST_F(PageTest, MustUninstallPageNamesTheEarlierVersion) {
  Engine().languageText = [](int number) {
    // Text 104 alone carries the placeholder; the rest keep their numbers, so the page is still
    // found as T65.
    return Utf16FromWide(number == 104 ? L"Version %s must go first." : NumberedText(number));
  };
  User([&] {
    HWND page = WaitFor(L"T65");
    if (!page) return;
    EXPECT_EQ(ItemText(page, IDC_MESSAGE), L"Version 1.2 must go first.");
    EXPECT_EQ(ItemText(page, IDC_OK), L"Uninstall");
    EXPECT_EQ(ItemText(page, IDC_CANCEL), L"Cancel");
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(ShowMustUninstallPage(Engine(), Utf16FromWide(L"1.2")));
}

// Texts that say which language they come from: "L<language>T<number>".
std::wstring LanguageNumberedText(int number) {
  // The current language is read at each call, so a changed choice shows in the next text that is
  // looked up.
  return L"L" + std::to_wstring(Engine().settings.CurrentLanguage) + L"T" + std::to_wstring(number);
}

TEST_F(PageTest, LanguagePageListsTheLanguagesAndAChoiceTakesEffectAtOnce) {
  Settings& settings = Engine().settings;
  // The list is expected to hold exactly these two names, in this order, so that index 0 is
  // Deutsch and index 1 is English.
  settings.Languages.Names.AppendW(TV_W("Deutsch"));
  settings.Languages.Names.AppendW(TV_W("English"));
  settings.CurrentLanguage = 1;
  Engine().languageText = [](int number) { return Utf16FromWide(LanguageNumberedText(number)); };
  Background background;
  User([&] {
    HWND page = WaitFor(L"L1T94");
    if (!page) return;
    HWND list = GetDlgItem(page, IDC_LANGUAGE_LIST);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(ItemText(page, IDC_MESSAGE), L"L1T82");
    // LB_SETCURSEL does not notify the parent as a user's click would, so the test sends
    // LBN_SELCHANGE itself. It is sent, not posted, so the page has finished changing its texts
    // before they are read.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    // The page's own texts follow the new language before OK.
    wchar_t caption[64] = {};
    GetWindowTextW(page, caption, 64);
    EXPECT_STREQ(caption, L"L0T94");
    EXPECT_EQ(ItemText(page, IDC_MESSAGE), L"L0T82");
    EXPECT_EQ(ItemText(page, IDC_OK), L"L0T48");
    EXPECT_EQ(ItemText(page, IDC_CANCEL), L"L0T49");
    PostMessageW(GetDlgItem(page, IDC_OK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(ShowLanguagePage(Engine(), background));
  EXPECT_EQ(Engine().settings.CurrentLanguage, 0);
  // The background it was given paints the chosen language's title.
  EXPECT_TRUE(background.titleSet);
  EXPECT_EQ(WideFromUtf16(BackgroundTitleW(background)), L"L0T0");
}

TEST_F(PageTest, ProgressPageShowsStatusAndPercentUntilClosed) {
  // No user thread is needed here: Open returns with the page still showing, and the test's own
  // thread goes on to drive it.
  ProgressPage progress(Engine());
  progress.Open(Engine().settings.Layouts.Progress);
  progress.ShowText(String::Wide(L"Installing"));
  progress.ShowPercent(42);
  // Close clears the engine's pointer, so the handle is kept here to check afterwards that the
  // window is really gone.
  HWND page = Engine().wizardDialog;
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page, progress.Window());
  EXPECT_EQ(ItemText(page, IDC_STATUS), L"Installing");
  EXPECT_EQ(SendDlgItemMessageW(page, IDC_PROGRESS, PBM_GETPOS, 0, 0), 42);
  progress.Close();
  EXPECT_FALSE(IsWindow(page));
  EXPECT_EQ(Engine().wizardDialog, nullptr);
  // A closed page shows nothing, and a page that goes closes its window.
  progress.ShowText(String::Wide(L"too late"));
  progress.ShowPercent(50);
  // Declared outside the block, so the window can still be asked about after the page object has
  // been destroyed.
  HWND second = nullptr;
  {
    ProgressPage scoped(Engine());
    scoped.Open(Engine().settings.Layouts.Progress);
    second = scoped.Window();
    ASSERT_NE(second, nullptr);
  }
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(Engine().wizardDialog, nullptr);
}

// Each page is its own: what one is shown stays off the other, and closing
// them in turn gives each the wizard dialog back that it found.
TEST_F(PageTest, TwoProgressPagesShowTheirOwnTexts) {
  ProgressPage first(Engine());
  ProgressPage second(Engine());
  first.Open(Engine().settings.Layouts.Progress);
  second.Open(Engine().settings.Layouts.Progress);
  ASSERT_NE(first.Window(), nullptr);
  ASSERT_NE(second.Window(), nullptr);
  // The page opened last is the engine's wizard dialog.
  EXPECT_EQ(Engine().wizardDialog, second.Window());
  first.ShowText(String::Wide(L"first"));
  first.ShowPercent(10);
  second.ShowText(String::Wide(L"second"));
  second.ShowPercent(70);
  EXPECT_EQ(ItemText(first.Window(), IDC_STATUS), L"first");
  EXPECT_EQ(SendDlgItemMessageW(first.Window(), IDC_PROGRESS, PBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(ItemText(second.Window(), IDC_STATUS), L"second");
  EXPECT_EQ(SendDlgItemMessageW(second.Window(), IDC_PROGRESS, PBM_GETPOS, 0, 0), 70);
  // Taken while the first page is open, to compare with what the engine holds once the second has
  // closed.
  const HWND firstWindow = first.Window();
  // The pages are closed in the reverse order of opening: the second puts back the first page's
  // window, and the first puts back the null it found.
  second.Close();
  EXPECT_EQ(Engine().wizardDialog, firstWindow);
  first.Close();
  EXPECT_EQ(Engine().wizardDialog, nullptr);
}

}  // namespace
}  // namespace tv
