/*
 * Runs the wizard's modal pages. A Show function reads the page's layout from the settings, builds
 * a PageLook, makes a PageDialog subclass on the stack and compares the result of Run with
 * kPageOk; the plain greeting is a message box instead, and the password and must-uninstall pages
 * use one fixed template. Within a page, OnInit fills the controls, OnCommand and OnMessage react
 * while it is open, and OnOk decides whether it may close. Answers come back through a reference
 * or a public member that the Show function reads after Run, so the referenced objects must
 * outlive the page.
 */
#include "wizard/WizardPages.h"

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include "engine/EngineState.h"
#include "engine/MessageBoxes.h"
#include "lib/file/PumpingSleep.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/Settings.h"
#include "wizard/Dialog.h"
#include "wizard/LanguageChoice.h"
#include "wizard/PageControls.h"

namespace tv {

namespace {

// The answer to a wrong password waits this long, so guessing is slow.
inline constexpr DWORD kWrongPasswordPauseMs = 500;

// An edit control shows line breaks only as CR LF.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // The test looks at the input, not at the output, so existing pairs stay single: "a\nb\r\nc"
    // becomes "a\r\nb\r\nc", and in "\n\n" both breaks get their own CR. A lone CR is passed
    // through unchanged.
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

// A child's rectangle in its dialog's client coordinates.
RECT ChildRectOf(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // GetWindowRect answers in screen coordinates, while SetWindowPos places a child in its parent's
  // client coordinates. The RECT is handed over as two points, so the count of 2 converts both
  // corners.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Nothing is returned, so the page stays as it is whether or not the address opens.
void OpenAddress(const std::wstring& address) { ShellOpenW(Utf16FromWide(address), {}, {}, {}, SW_SHOWNORMAL); }

// ---- Greeting ---------------------------------------------------------------

class GreetingPage final : public PageDialog {
 public:
  GreetingPage(const Settings& script, int32_t layout) : script_(script), layout_(layout) {}

 protected:
  void OnInit() override {
    SetItemText(IDC_MESSAGE, GreetingMessage(WideFromUtf16(EngineText(langtext::kGreeting)), layout_));
    // Kept as a member because both click handlers need it long after OnInit has returned.
    address_ = WideFromCp1252(script_.LinkAddress);
    const std::wstring markup = GreetingLinkMarkup(WideFromUtf16(EngineText(langtext::kGreetingLink)), address_);
    HWND placeholder = GetDlgItem(Window(), IDC_LINK);
    if (!placeholder) return;
    // The markup is empty when the link text or the address is, and the placeholder must not show
    // its template text then.
    if (markup.empty()) {
      ShowWindow(placeholder, SW_HIDE);
      return;
    }
    // The link control takes the placeholder's id, place and tab position.
    // Where the common controls lack it, the placeholder stays and its plain
    // text opens the address when clicked.
    RECT rect{};
    GetWindowRect(placeholder, &rect);
    MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&rect), 2);
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LINK_CLASS};
    auto initCommonControls = SystemFunction<SystemFn::kInitCommonControlsEx>();
    HWND linkControl = nullptr;
    // The link class has to be registered before a window of it can be created. If the function is
    // absent or refuses, linkControl stays null and the fallback below is used.
    if (initCommonControls && initCommonControls(&classes)) {
      linkControl = CreateWindowExW(0, WC_LINK, markup.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top, Window(),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LINK)), GetModuleHandleW(nullptr),
                                    nullptr);
    }
    if (linkControl) {
      // A newly created control starts with the system font, so it is given the dialog's.
      SendMessageW(linkControl, WM_SETFONT, SendMessageW(Window(), WM_GETFONT, 0, 0), TRUE);
      // The order among siblings is also the tab order. The placeholder marks the position, so it
      // can be destroyed only after this call.
      SetWindowPos(linkControl, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      DestroyWindow(placeholder);
    } else {
      SetWindowTextW(placeholder, LinkPlainText(markup).c_str());
    }
  }

  bool OnCommand(int id, int code) override {
    // This is the fallback's route: a static control reports a click through WM_COMMAND, the link
    // control through WM_NOTIFY in OnMessage.
    if (id == IDC_LINK && code == STN_CLICKED) {
      OpenAddress(address_);
      return true;
    }
    return false;
  }

  bool OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result) override {
    if (message != WM_NOTIFY) return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A link control sends NM_CLICK for the mouse and NM_RETURN for the Enter key; both must open
    // the address, or keyboard users could not follow the link.
    if (header->idFrom != IDC_LINK || (header->code != NM_CLICK && header->code != NM_RETURN)) return false;
    OpenAddress(address_);
    result = 0;
    return true;
  }

 private:
  const Settings& script_;
  int32_t layout_;
  std::wstring address_;
};

// ---- Language ---------------------------------------------------------------

class LanguagePage final : public PageDialog {
 public:
  // The settings are not const here: selecting a language changes them while the page is open.
  LanguagePage(Settings& script, Background& background) : script_(script), background_(background) {}

 protected:
  void OnInit() override {
    HWND list = GetDlgItem(Window(), IDC_LANGUAGE_LIST);
    const Array& names = script_.Languages.Names;
    // Names are added in array order, so a list position is also a language index. OnCommand and
    // the selection below rely on that, which means the list box must not sort its entries.
    for (int32_t i = 0; i < names.Count(); ++i) {
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf16(names[i]).c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(script_.CurrentLanguage), 0);
    SetItemText(IDC_MESSAGE, EngineText(langtext::kLanguageMessage));
  }

  bool OnCommand(int id, int code) override {
    if (id != IDC_LANGUAGE_LIST || code != LBN_SELCHANGE) return false;
    const LRESULT chosen = SendMessageW(GetDlgItem(Window(), IDC_LANGUAGE_LIST), LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when nothing is selected; the current language is then left alone.
    if (chosen < 0 || chosen >= script_.Languages.Names.Count()) return true;
    // The language must change first: EngineText takes only a text number, so the texts fetched
    // afterwards come out in the new language.
    SetCurrentLanguage(script_, static_cast<int32_t>(chosen), background_);
    ApplyLook();
    SetItemText(IDC_MESSAGE, EngineText(langtext::kLanguageMessage));
    return true;
  }

 private:
  Settings& script_;
  Background& background_;
};

// ---- Password ---------------------------------------------------------------

class PasswordPage final : public PageDialog {
 public:
  explicit PasswordPage(const std::wstring& password) : password_(password) {}

 protected:
  void OnInit() override {
    SetItemText(IDC_MESSAGE, EngineText(langtext::kPasswordMessage));
    SetItemText(IDC_PASSWORD_LABEL, EngineText(langtext::kPasswordLabel));
    SendDlgItemMessageW(Window(), IDC_PASSWORD, EM_LIMITTEXT, kPasswordMaxChars, 0);
    FocusItem(IDC_PASSWORD);
  }

  // True accepts the page; false keeps it open for another try, so a wrong password never ends the
  // dialog by itself.
  bool OnOk() override {
    if (PasswordMatches(ItemText(IDC_PASSWORD), password_)) return true;
    // Nothing can be pressed during the pause, but the window still paints.
    EnableWindow(Window(), FALSE);
    SleepPumping(kWrongPasswordPauseMs);
    // Enabled again before the message box and SetFocus, since an edit control inside a disabled
    // dialog cannot take the focus.
    EnableWindow(Window(), TRUE);
    ShowMessageBox(EngineText(langtext::kWrongPassword), MB_OK | MB_ICONERROR, EngineText(langtext::kErrorCaption));
    HWND edit = GetDlgItem(Window(), IDC_PASSWORD);
    SetFocus(edit);
    // From 0 to -1 selects the whole text, so the next typing replaces the wrong password.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return false;
  }

 private:
  std::wstring password_;
};

// ---- Licence and readme -----------------------------------------------------

class DocumentPage final : public PageDialog {
 public:
  explicit DocumentPage(const std::wstring& text) : text_(WithCrLf(text)) {}

 protected:
  void OnInit() override {
    // Cleared before the next call, which does nothing while the message still has a text.
    SetItemText(IDC_MESSAGE, std::wstring());
    GiveEmptyMessageRoomToText();
    SetItemText(IDC_PAGE_TEXT, text_);
    FocusAtStart(IDC_PAGE_TEXT);
  }

 private:
  // The lead text (63 or 64) stands in the box before the document, so the
  // message is empty; its band would stay blank, so the box grows up into it.
  void GiveEmptyMessageRoomToText() {
    HWND message = GetDlgItem(Window(), IDC_MESSAGE);
    HWND box = GetDlgItem(Window(), IDC_PAGE_TEXT);
    if (!message || !box || GetWindowTextLengthW(message) > 0) return;
    const RECT top = ChildRectOf(Window(), message);
    const RECT area = ChildRectOf(Window(), box);
    ShowWindow(message, SW_HIDE);
    // Only the top edge moves; the bottom stays where it was. With the message's top at 40 and the
    // box from 70 to 200, the box gets top 40 and height 160, and still ends at 200.
    SetWindowPos(box, nullptr, area.left, top.top, area.right - area.left, area.bottom - top.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  std::wstring text_;
};

// ---- Start-menu folder ------------------------------------------------------

class StartMenuPage final : public PageDialog {
 public:
  // The name is held by reference: OnOk writes the answer straight into the caller's string.
  StartMenuPage(std::wstring& name, bool allUsers) : name_(name), allUsers_(allUsers) {}

 protected:
  void OnInit() override {
    SendDlgItemMessageW(Window(), IDC_FOLDER, EM_LIMITTEXT, kFolderMaxChars, 0);
    SetItemText(IDC_FOLDER, name_);
    // The name is shown whole, not selected for typing over.
    FocusAtStart(IDC_FOLDER);
    // Sets the button for the starting name, without depending on a change notice from the edit
    // control.
    UpdateOk();
  }

  bool OnCommand(int id, int code) override {
    if (id == IDC_FOLDER && code == EN_CHANGE) {
      UpdateOk();
      return true;
    }
    if (id == IDC_BROWSE && code == BN_CLICKED) {
      Browse();
      return true;
    }
    return false;
  }

  // The name is tested again here with the rule that enables the button, so a name that is not
  // allowed keeps the page open however OK was reached.
  bool OnOk() override {
    name_ = ItemText(IDC_FOLDER);
    return StartMenuNameAllowed(name_);
  }

 private:
  void UpdateOk() { EnableWindow(GetDlgItem(Window(), IDC_OK), StartMenuNameAllowed(ItemText(IDC_FOLDER))); }

  void Browse() {
    const int folderId = allUsers_ ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
    wchar_t rootPath[MAX_PATH] = {};
    PIDLIST_ABSOLUTE root = nullptr;
    // The item list can exist even when its path cannot be had, hence the check before freeing.
    // Shell item lists belong to the caller and are released with CoTaskMemFree on each way out.
    if (FAILED(SHGetSpecialFolderLocation(Window(), folderId, &root)) || !SHGetPathFromIDListW(root, rootPath)) {
      if (root) CoTaskMemFree(root);
      return;
    }
    BROWSEINFOW info{};
    info.hwndOwner = Window();
    // The tree starts at the Programs folder, so the user picks from below it.
    info.pidlRoot = root;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    wchar_t path[MAX_PATH] = {};
    const bool got = chosen && SHGetPathFromIDListW(chosen, path);
    if (chosen) CoTaskMemFree(chosen);
    CoTaskMemFree(root);
    // Cancelling the browser gives no item list, and the typed name stays untouched.
    if (!got) return;
    // The name below the Programs folder is what the page holds.
    std::wstring relative = path;
    const std::wstring base = rootPath;
    // Picking the Programs folder itself fails the length test and changes nothing. With base
    // "C:\Programs" (11 characters), "C:\Programs\Tools\Editor" is cut to "\Tools\Editor" and then
    // to "Tools\Editor"; the backslash has to go because StartMenuNameAllowed refuses a leading
    // one.
    if (relative.size() > base.size() && SameFolder(relative.substr(0, base.size()), base)) {
      relative = relative.substr(base.size());
      while (!relative.empty() && relative.front() == L'\\') relative.erase(0, 1);
      SetItemText(IDC_FOLDER, relative);
    }
  }

  std::wstring& name_;
  bool allUsers_;
};

// ---- Must-uninstall ---------------------------------------------------------

class MustUninstallPage final : public PageDialog {
 public:
  explicit MustUninstallPage(const std::wstring& version) : version_(version) {}

 protected:
  void OnInit() override {
    SetItemText(IDC_MESSAGE, FillTextValues(WideFromUtf16(EngineText(langtext::kMustUninstall)), {version_}));
  }

 private:
  std::wstring version_;
};

// ---- Summary ----------------------------------------------------------------

class SummaryPage final : public PageDialog {
 public:
  explicit SummaryPage(const SummaryOffer& offer) : offer_(offer) {}

  // All false until OnOk fills it; ShowSummaryPage reads it only after the page ended with OK.
  SummaryOffer ticked;

 protected:
  void OnInit() override {
    SetItemText(IDC_MESSAGE, EngineText(langtext::kCompleted));
    const std::vector<SummaryBox> boxes =
        SummaryCheckBoxes(offer_.launchProgram1, offer_.launchProgram2, offer_.readme, offer_.launchProgram3);
    // All four are hidden first, so the visible set depends only on the offer and not on the
    // template.
    for (int id : {IDC_LAUNCH_1, IDC_LAUNCH_2, IDC_VIEW_README, IDC_LAUNCH_3}) {
      ShowWindow(GetDlgItem(Window(), id), SW_HIDE);
    }
    if (boxes.empty()) return;
    // The band between the message and the line above the buttons.
    RECT message = ChildRect(IDC_MESSAGE);
    RECT line = ChildRect(IDC_SEPARATOR);
    // 14 is in vertical dialog units, which MapDialogRect turns into pixels for the dialog's font:
    // with a base height of 16 pixels, 14 * 16 / 8 gives a step of 28.
    RECT units{0, 0, 0, 14};
    MapDialogRect(Window(), &units);
    const int step = units.bottom;
    // Read before the loop moves this box. Its left edge and height serve for every box shown,
    // even if the first one is not offered; a hidden window still has its rectangle.
    const RECT first = ChildRect(IDC_LAUNCH_1);
    const int boxHeight = first.bottom - first.top;
    // The band is in client pixels: a message ending at 100 and a line at 300 give a band that
    // starts at 100 and is 200 high.
    const std::vector<int> tops =
        StackedTops(static_cast<int>(boxes.size()), message.bottom, line.top - message.bottom, boxHeight, step);
    for (size_t i = 0; i < boxes.size(); ++i) {
      HWND box = GetDlgItem(Window(), boxes[i].controlId);
      SetWindowTextW(box, WideChars(EngineText(boxes[i].textNumber)));
      SetWindowPos(box, nullptr, first.left, tops[i], 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      // Offered boxes start ticked, so going on without touching them accepts everything offered.
      SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
      ShowWindow(box, SW_SHOW);
    }
  }

  bool OnOk() override {
    // A box that was not offered is hidden but may still carry a check state, so the offer is
    // tested first and such a box counts as not ticked.
    auto on = [&](int id, bool offered) { return offered && IsDlgButtonChecked(Window(), id) == BST_CHECKED; };
    ticked.launchProgram1 = on(IDC_LAUNCH_1, offer_.launchProgram1);
    ticked.launchProgram2 = on(IDC_LAUNCH_2, offer_.launchProgram2);
    ticked.readme = on(IDC_VIEW_README, offer_.readme);
    ticked.launchProgram3 = on(IDC_LAUNCH_3, offer_.launchProgram3);
    return true;
  }

 private:
  RECT ChildRect(int id) const { return ChildRectOf(Window(), GetDlgItem(Window(), id)); }

  SummaryOffer offer_;
};

// The false tells OkButtonText that no start-menu page follows; this matters only for the folder
// page, so the kinds passed in here are unaffected.
PageLook LookOf(PageKind kind, int32_t layout) {
  PageLook look;
  look.kind = kind;
  look.layout = layout;
  look.headingText = PageHeadingText(kind, layout);
  look.okText = OkButtonText(kind, false);
  return look;
}

}  // namespace

bool ShowLanguagePage(EngineState& engine, Background& background) {
  const int32_t layout = NormalLayout(engine.settings.Layouts.Language);
  PageLook look = LookOf(PageKind::kLanguage, layout);
  look.captionText = langtext::kLanguageCaption;
  LanguagePage page(engine.settings, background);
  return page.Run(engine, PageTemplateName(PageKind::kLanguage, layout), look) == kPageOk;
}

// The plain look has no template, so it must branch off before a page is built; the box shows no
// link.
bool ShowGreeting(EngineState& engine) {
  const int32_t layout = NormalLayout(engine.settings.Layouts.Greeting);
  if (layout == kLayoutPlain) {
    const int answer = ShowMessageBox(EngineText(langtext::kGreeting), MB_OKCANCEL | MB_ICONINFORMATION,
                                      EngineText(langtext::kPageCaption));
    return answer == IDOK;
  }
  GreetingPage page(engine.settings, layout);
  return page.Run(engine, PageTemplateName(PageKind::kGreeting, layout), LookOf(PageKind::kGreeting, layout)) ==
         kPageOk;
}

bool ShowPasswordPage(EngineState& engine, const String& passwordW) {
  PageLook look;
  look.captionText = langtext::kPasswordCaption;
  look.okText = 0;  // the template's "OK"
  // Converted once to the wide form that ItemText returns, so OnOk can compare the two directly.
  PasswordPage page(WideFromUtf16(passwordW));
  return page.Run(engine, L"EnterPassword", look) == kPageOk;
}

bool ShowDocumentPage(EngineState& engine, PageKind kind, const String& textW) {
  const PageLayouts& layouts = engine.settings.Layouts;
  // Any kind other than kLicence takes the readme layout, while the kind itself still chooses the
  // template and heading.
  const int32_t layout = NormalLayout(kind == PageKind::kLicence ? layouts.Licence : layouts.Readme);
  DocumentPage page(WideFromUtf16(textW));
  return page.Run(engine, PageTemplateName(kind, layout), LookOf(kind, layout)) == kPageOk;
}

bool ShowStartMenuPage(EngineState& engine, String& nameW, bool allUsers) {
  const int32_t layout = NormalLayout(engine.settings.Layouts.StartMenuFolder);
  std::wstring name = WideFromUtf16(nameW);
  StartMenuPage page(name, allUsers);
  const bool accepted = page.Run(engine, PageTemplateName(PageKind::kStartMenuFolder, layout),
                                 LookOf(PageKind::kStartMenuFolder, layout)) == kPageOk;
  // Written back whatever the answer. Only OnOk changes the name, so cancelling without having
  // pressed OK returns the starting text.
  nameW = Utf16FromWide(name);
  return accepted;
}

bool ShowMustUninstallPage(EngineState& engine, const String& earlierVersionW) {
  PageLook look;
  // "Uninstall" and "Cancel" are the template's own captions.
  look.okText = 0;
  look.cancelText = 0;
  MustUninstallPage page(WideFromUtf16(earlierVersionW));
  return page.Run(engine, L"MUSTUNINSTALL", look) == kPageOk;
}

SummaryOffer ShowSummaryPage(EngineState& engine, const SummaryOffer& offer) {
  const int32_t layout = NormalLayout(engine.settings.Layouts.Summary);
  SummaryPage page(offer);
  // Any result but OK returns an offer with all four false, so the caller launches and shows
  // nothing.
  if (page.Run(engine, PageTemplateName(PageKind::kSummary, layout), LookOf(PageKind::kSummary, layout)) != kPageOk) {
    return SummaryOffer();
  }
  return page.ticked;
}

}  // namespace tv
