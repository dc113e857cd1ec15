// Every page in each of its looks, with the builder's built-in texts of each
// language: every control stays inside its page, every button's caption fits
// it, and every label's text fits its rectangle in its own font (measured as
// the control draws it, wrapped at its width).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <thread>

#include "DefaultTexts.h"
#include "engine/EngineState.h"
#include "payload/Settings.h"
#include "support/Paths.h"
#include "wizard/Dialog.h"
#include "wizard/PageControls.h"
#include "wizard/WizardPages.h"

namespace tv {
namespace {

std::span<const DefaultText> g_texts;

std::wstring Wide(const char* utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
  out.resize(wcslen(out.c_str()));
  return out;
}

// The built-in text with a product name of a common length put in.
std::wstring BuiltInText(int number) {
  if (number < 0 || static_cast<size_t>(number) >= g_texts.size()) return std::wstring();
  std::wstring text = Wide(g_texts[static_cast<size_t>(number)].text);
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
  SendMessageW(control, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
  return text;
}

std::wstring ClassOf(HWND control) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  return name;
}

struct Checked {
  HWND page;
  std::string where;
};

BOOL CALLBACK CheckControl(HWND control, LPARAM param) {
  const auto* c = reinterpret_cast<const Checked*>(param);
  if (!IsWindowVisible(control)) return TRUE;
  const int id = GetDlgCtrlID(control);
  RECT client{};
  GetClientRect(c->page, &client);
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, c->page, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
      << c->where << ": control " << id << " leaves the page: " << r.left << "," << r.top << "," << r.right << ","
      << r.bottom << " in " << client.right << "x" << client.bottom;
  const std::wstring text = TextOf(control);
  const std::wstring cls = ClassOf(control);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  if (text.empty() || (cls != L"Static" && cls != L"Button")) return TRUE;
  if (cls == L"Static" && (style & SS_TYPEMASK) > SS_RIGHT) return TRUE;  // frames, lines, pictures
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (cls == L"Static") {
    RECT need{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    EXPECT_LE(need.bottom, height) << c->where << ": label " << id << " is cut";
    EXPECT_LE(need.right, width) << c->where << ": label " << id << " is cut";
  } else {
    RECT need{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE);
    const bool checkBox = (style & BS_TYPEMASK) == BS_AUTOCHECKBOX || (style & BS_TYPEMASK) == BS_CHECKBOX;
    const int room = checkBox ? width - GetSystemMetrics(SM_CXMENUCHECK) - 4 : width - 4;
    EXPECT_LE(need.right, room) << c->where << ": caption of " << id << " is cut";
  }
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return TRUE;
}

struct Found {
  HWND window = nullptr;
};

BOOL CALLBACK FindPage(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<Found*>(param);
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (IsWindowVisible(window) && IsWindowEnabled(window) && wcscmp(name, L"#32770") == 0) {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

class PageWalk : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(EngineFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module_) GTEST_SKIP() << "engine.exe is not built";
    SetPageTemplateModule(module_);
    saved_ = Engine().settings;
    Engine().languageText = &BuiltInText;
    Engine().backgroundWindow = nullptr;
    Engine().settings.WizardText = String();
    mainThread_ = GetCurrentThreadId();
  }
  void TearDown() override {
    if (!module_) return;
    SetPageTemplateModule(nullptr);
    Engine().settings = saved_;
    Engine().languageText = nullptr;
    FreeLibrary(module_);
  }

  // Shows one page on this thread while a second one checks it and presses
  // the button that closes it.
  void Walk(const std::string& where, int closeWith, const std::function<void()>& show) {
    std::thread user([&] {
      HWND page = nullptr;
      for (int i = 0; i < 400 && !page; ++i) {
        Found found;
        EnumThreadWindows(mainThread_, &FindPage, reinterpret_cast<LPARAM>(&found));
        page = found.window;
        if (!page) Sleep(25);
      }
      if (!page) {
        ADD_FAILURE() << where << ": no page";
        return;
      }
      Sleep(50);
      Checked checked{page, where};
      EnumChildWindows(page, &CheckControl, reinterpret_cast<LPARAM>(&checked));
      PostMessageW(GetDlgItem(page, closeWith), BM_CLICK, 0, 0);
    });
    show();
    user.join();
  }

  HMODULE module_ = nullptr;
  Settings saved_;
  DWORD mainThread_ = 0;
};

TEST_F(PageWalk, EveryPageOfEveryLookFitsTheTextsOfEveryLanguage) {
  for (const DefaultLanguage& language : DefaultLanguages()) {
    g_texts = language.texts;
    for (int32_t layout : {0, 1, 2}) {
      const std::string where = std::string(language.code) + " layout " + std::to_string(layout);
      Settings& s = Engine().settings;
      s.Layouts = {};
      s.Layouts.Greeting = s.Layouts.Language = s.Layouts.Licence = s.Layouts.Readme = layout;
      s.Layouts.InstallationFolder = s.Layouts.StartMenuFolder = s.Layouts.Summary = layout;
      if (layout != 0) Walk(where + " greeting", IDC_CANCEL, [] { ShowGreeting(Engine().settings); });
      Walk(where + " licence", IDC_CANCEL, [] { ShowDocumentPage(Engine().settings, PageKind::kLicence, BuiltInText(63) + L"Text"); });
      Walk(where + " readme", IDC_CANCEL, [] { ShowDocumentPage(Engine().settings, PageKind::kReadme, L"Text"); });
      Walk(where + " start menu", IDC_CANCEL, [] {
        std::wstring name = L"Northwind Office";
        ShowStartMenuPage(Engine().settings, name, false);
      });
      Walk(where + " folder", IDC_CANCEL, [] {
        FolderPageFacts facts;
        facts.folder = L"C:\\Program Files\\Northwind Office";
        facts.requiredSpace = [](const std::wstring&) { return uint64_t{123456789}; };
        FolderChoice choice;
        ChooseFolderOnPage(Engine().settings, facts, choice);
      });
      Walk(where + " summary", IDC_OK, [] {
        SummaryOffer offer;
        offer.launchProgram1 = offer.launchProgram2 = offer.readme = offer.launchProgram3 = true;
        ShowSummaryPage(Engine().settings, offer);
      });
    }
    Walk(std::string(language.code) + " password", IDC_CANCEL, [] { ShowPasswordPage(L"secret"); });
    Walk(std::string(language.code) + " must uninstall", IDC_CANCEL, [] { ShowMustUninstallPage(L"1.0"); });
  }
  g_texts = {};
}

}  // namespace
}  // namespace tv
