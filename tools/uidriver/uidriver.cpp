// uidriver: reads and answers the dialogs of another program under the same
// Wine session (or Windows desktop), for end-to-end tests.
//
//   uidriver [--pid N | --exe NAME] [--title TEXT] [--timeout SECONDS]
//            [--press OK|Cancel|Yes|No|Retry|Abort|Ignore|Close|id:N]
//            [--set ID=TEXT] [--loop] [--count N] [--list]
//
// It waits for a visible dialog (window class "#32770") that matches, prints
// its caption, its text and every control as lines of UTF-8:
//   dialog: <caption>
//   rect: <left> <top> <right> <bottom>   (its window on the screen)
//   text: <static text>
//   control: <id> <class> <text>
//   edit: <id> selection <start> <end> first-line <n>   (edit boxes)
//   image: <id> bitmap colours <n>   (a static that shows a bitmap; n distinct
//                                     colours on a grid over it on the screen)
// then gives the control ID the text TEXT (--set, a typed password) and
// presses the chosen button. With --loop it goes on answering dialogs
// until the target process ends or the timeout passes; --count stops after N
// dialogs. Exit code: 0 when at least one dialog was handled, 2 on timeout,
// 3 when the button was not found, 1 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lib/system/Owned.h"

namespace {

struct Options {
  DWORD pid = 0;
  std::wstring exeName;
  std::wstring title;
  double timeoutSeconds = 30;
  std::wstring press;
  bool loop = false;
  int count = 0;
  bool listOnly = false;
  int setId = 0;
  std::wstring setText;
};

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Line breaks inside a text are printed as "\n" so each item stays on one line.
std::string OneLine(const std::wstring& text) {
  std::string out;
  for (char c : ToUtf8(text)) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::wstring WindowText(HWND window) {
  int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::wstring ProcessExeName(DWORD pid) {
  const tv::OwnedProcess process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return {};
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  std::wstring result;
  if (QueryFullProcessImageNameW(process.Get(), 0, path, &size)) {
    result = path;
    size_t slash = result.find_last_of(L"\\/");
    if (slash != std::wstring::npos) result = result.substr(slash + 1);
  }
  return result;
}

struct Search {
  const Options* options;
  const std::set<HWND>* handled;
  HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!IsWindowVisible(window) || ClassName(window) != L"#32770") return TRUE;
  if (search->handled->count(window)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  const Options& o = *search->options;
  if (o.pid && pid != o.pid) return TRUE;
  if (!o.exeName.empty() && _wcsicmp(ProcessExeName(pid).c_str(), o.exeName.c_str()) != 0) return TRUE;
  if (!o.title.empty() && WindowText(window).find(o.title) == std::wstring::npos) return TRUE;
  search->found = window;
  return FALSE;
}

// GetWindowText does not read another process's edit box; the box's own
// WM_GETTEXT does (the system carries the text across).
std::wstring EditText(HWND edit) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(edit, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                           &got)) {
    return {};
  }
  text.resize(static_cast<size_t>(got));
  return text;
}

// Distinct colours on a grid of points over a window as the screen shows it
// now: a picture has many, an empty frame two.
int ColoursOnScreen(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return 0;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::set<DWORD> colours;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const DWORD* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < height; y += 3) {
      for (int x = 0; x < width; x += 3) colours.insert(pixels[y * width + x] & 0xFFFFFF);
    }
    SelectObject(dc, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return static_cast<int>(colours.size());
}

// The colours once the page has painted itself. A fixed wait read a half
// painted banner on a loaded machine, so the page is asked to paint now (the
// WM_PAINT is sent to its thread and waited for), and the screen is read until
// the count holds for half a second, three seconds at most.
int ScreenColours(HWND window) {
  HWND page = GetAncestor(window, GA_ROOT);
  RedrawWindow(page ? page : window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  int last = -1, steady = 0;
  for (int sample = 0; sample < 30 && steady < 5; ++sample) {
    Sleep(100);
    const int now = ColoursOnScreen(window);
    steady = now == last ? steady + 1 : 0;
    last = now;
  }
  return last;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  std::wstring cls = ClassName(control);
  const bool edit = _wcsicmp(cls.c_str(), L"Edit") == 0;
  std::wstring text = edit ? EditText(control) : WindowText(control);
  int id = GetDlgCtrlID(control);
  if (_wcsicmp(cls.c_str(), L"Static") == 0 && !text.empty()) {
    std::printf("text: %s\n", OneLine(text).c_str());
  }
  std::printf("control: %d %s %s\n", id, ToUtf8(cls).c_str(), OneLine(text).c_str());
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  if (_wcsicmp(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_BITMAP) {
    DWORD_PTR image = 0;
    SendMessageTimeoutW(control, STM_GETIMAGE, IMAGE_BITMAP, 0, SMTO_ABORTIFHUNG, 2000, &image);
    if (image) std::printf("image: %d bitmap colours %d\n", id, ScreenColours(control));
  }
  if (edit) {
    // Where the reader starts: the selection and the first line shown.
    DWORD_PTR selection = 0;
    DWORD_PTR firstLine = 0;
    SendMessageTimeoutW(control, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selection);
    SendMessageTimeoutW(control, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_ABORTIFHUNG, 2000, &firstLine);
    std::printf("edit: %d selection %u %u first-line %u\n", id, static_cast<unsigned>(LOWORD(selection)),
                static_cast<unsigned>(HIWORD(selection)), static_cast<unsigned>(firstLine));
  }
  return TRUE;
}

int ButtonId(const std::wstring& name) {
  struct Named {
    const wchar_t* name;
    int id;
  };
  static const Named kButtons[] = {
      {L"ok", IDOK},   {L"cancel", IDCANCEL}, {L"abort", IDABORT}, {L"retry", IDRETRY},       {L"ignore", IDIGNORE},
      {L"yes", IDYES}, {L"no", IDNO},         {L"close", IDCLOSE}, {L"tryagain", IDTRYAGAIN}, {L"continue", IDCONTINUE},
  };
  for (const Named& b : kButtons) {
    if (_wcsicmp(name.c_str(), b.name) == 0) return b.id;
  }
  if (_wcsnicmp(name.c_str(), L"id:", 3) == 0) return _wtoi(name.c_str() + 3);
  return -1;
}

bool Press(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button) {
    // BM_CLICK goes through the button's own handling, as a user's click does.
    PostMessageW(button, BM_CLICK, 0, 0);
    return true;
  }
  if (id == IDCANCEL) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return true;
  }
  return false;
}

bool TargetGone(const Options& o) {
  if (!o.pid) return false;
  const tv::OwnedProcess process(OpenProcess(SYNCHRONIZE, FALSE, o.pid));
  if (!process) return true;
  return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
}

bool ParseArgs(int argc, wchar_t** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    auto value = [&](std::wstring& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::wstring v;
    if (a == L"--pid" && value(v)) o.pid = static_cast<DWORD>(_wtoi(v.c_str()));
    else if (a == L"--exe" && value(v)) o.exeName = v;
    else if (a == L"--title" && value(v)) o.title = v;
    else if (a == L"--timeout" && value(v)) o.timeoutSeconds = _wtof(v.c_str());
    else if (a == L"--press" && value(v)) o.press = v;
    else if (a == L"--count" && value(v)) o.count = _wtoi(v.c_str());
    else if (a == L"--loop") o.loop = true;
    else if (a == L"--list") o.listOnly = true;
    else if (a == L"--set" && value(v) && v.find(L'=') != std::wstring::npos) {
      o.setId = _wtoi(v.c_str());
      o.setText = v.substr(v.find(L'=') + 1);
    } else if (a == L"--help" || a == L"-h") return false;
    else {
      std::fprintf(stderr, "uidriver: unknown argument %s\n", ToUtf8(a).c_str());
      return false;
    }
  }
  if (!o.press.empty() && ButtonId(o.press) < 0) {
    std::fprintf(stderr, "uidriver: unknown button %s\n", ToUtf8(o.press).c_str());
    return false;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: uidriver [--pid N | --exe NAME] [--title TEXT] [--timeout SECONDS]\n"
                 "                [--press OK|Cancel|Yes|No|Retry|Abort|Ignore|Close|id:N]\n"
                 "                [--set ID=TEXT] [--loop] [--count N] [--list]\n");
    return 1;
  }
  const DWORD start = GetTickCount();
  std::set<HWND> handled;
  int done = 0;
  for (;;) {
    // A closed dialog's handle may come back for the next one.
    for (auto it = handled.begin(); it != handled.end();) {
      it = IsWindow(*it) ? std::next(it) : handled.erase(it);
    }
    Search search{&o, &handled};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      // Give the dialog a moment to fill its controls before reading them.
      Sleep(150);
      std::printf("dialog: %s\n", OneLine(WindowText(search.found)).c_str());
      RECT frame{};
      GetWindowRect(search.found, &frame);
      std::printf("rect: %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom);
      EnumChildWindows(search.found, PrintControl, 0);
      if (!o.listOnly && o.setId != 0) {
        // The system carries the text across to the other process's control.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(GetDlgItem(search.found, o.setId), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(o.setText.c_str()), SMTO_ABORTIFHUNG, 2000, &ignored);
      }
      if (!o.listOnly && !o.press.empty()) {
        if (!Press(search.found, ButtonId(o.press))) {
          std::printf("missing: %s\n", ToUtf8(o.press).c_str());
          std::fflush(stdout);
          return 3;
        }
        std::printf("pressed: %s\n", ToUtf8(o.press).c_str());
      }
      std::printf("end\n");
      std::fflush(stdout);
      handled.insert(search.found);
      ++done;
      if (!o.loop || (o.count && done >= o.count)) return 0;
    }
    if (o.loop && done > 0 && TargetGone(o)) return 0;
    if (GetTickCount() - start > static_cast<DWORD>(o.timeoutSeconds * 1000)) return done ? 0 : 2;
    Sleep(50);
  }
}
