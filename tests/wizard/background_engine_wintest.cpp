// The background window of a real setup: built by the builder, started
// under Wine, and looked at while the engine's first message box (a Windows
// version refusal, shown even with /a) waits for an answer. The box is owned
// by the background window; the script options and MIN change the window.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lib/system/Owned.h"
#include "support/Paths.h"
#include "support/WineProcess.h"

namespace tv {
namespace {

std::string Fixture() { return tvtest::HostPath(std::string(TV_BINARY_DIR) + "/tests/wizard/fixtures/background"); }

struct Seen {
  HWND box = nullptr;
  HWND background = nullptr;
  std::wstring caption;
  RECT rect = {};
  bool iconic = false;
  // Screen pixels while the box was up: top-left, bottom-left corners, and
  // the count of title-coloured pixels in the top-left corner.
  COLORREF topLeft = CLR_INVALID;
  COLORREF bottomLeft = CLR_INVALID;
  int titlePixels = 0;
};

// The title colour of the project below: pure yellow.
constexpr COLORREF kTitleColour = RGB(255, 255, 0);

void LookAtScreen(Seen& seen) {
  HDC screen = GetDC(nullptr);
  const RECT& r = seen.rect;
  seen.topLeft = GetPixel(screen, r.left + 1, r.top + 1);
  seen.bottomLeft = GetPixel(screen, r.left + 1, r.bottom - 2);
  // The title stands in the top-left corner: 34 pixels high at most.
  for (int y = r.top; y < r.top + 60; y += 2) {
    for (int x = r.left; x < r.left + 300; x += 2) {
      if (GetPixel(screen, x, y) == kTitleColour) ++seen.titlePixels;
    }
  }
  ReleaseDC(nullptr, screen);
}

struct Search {
  DWORD pid;
  Seen* seen;
};

BOOL CALLBACK Look(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) search->seen->box = window;
  if (std::wstring(name) == L"SEA Window Class") {
    search->seen->background = window;
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    search->seen->caption = caption;
    GetWindowRect(window, &search->seen->rect);
    search->seen->iconic = IsIconic(window) != FALSE;
  }
  return TRUE;
}

class BackgroundEngine : public ::testing::Test {
 protected:
  // Builds a setup from the project lines after [product], runs it with
  // arguments, looks at its windows when the box is up, answers it.
  Seen Run(const std::string& extra, const std::string& arguments, DWORD& exitCode) {
    std::filesystem::remove_all(Fixture());
    std::filesystem::create_directories(Fixture());
    {
      std::ofstream(Fixture() + "\\tool.dat", std::ios::binary) << "tool\r\n";
      std::ofstream project(Fixture() + "\\project.toml", std::ios::binary);
      project << "[product]\nname = \"Background Check\"\n"
              << "[install]\nminimum_windows = { major = 10, minor = 0, build = 0, platform = 2, service_pack = 0 }\n"
              << "[background]\ntaskbar_text = \"Installing Background Check\"\n"
              << extra
              << "\n[[files]]\nsource = \"tool.dat\"\n"
              // Text 0 empty: the caption is the taskbar text only.
              << "[[languages]]\nname = \"English\"\n[languages.texts]\n0 = \"\"\n";
    }
    const std::string builder = tvtest::HostPath(std::string(TV_BINARY_DIR) + "/builder/tolvarine.exe");
    const std::string setup = Fixture() + "\\setup.exe";
    const tvtest::ConsoleRun built =
        tvtest::RunConsole(tvtest::Quote(builder) + " build " + tvtest::Quote(Fixture() + "\\project.toml") +
                           " --engine " + tvtest::Quote(tvtest::HostPath(TV_ENGINE_EXE)) + " -o " +
                           tvtest::Quote(setup));
    EXPECT_EQ(built.exitCode, 0u) << built.output;
    std::wstring command =
        L"\"" + std::wstring(setup.begin(), setup.end()) + L"\" " + std::wstring(arguments.begin(), arguments.end());
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    Seen seen;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      ADD_FAILURE() << "setup did not start";
      return seen;
    }
    const OwnedProcess process(pi.hProcess), thread(pi.hThread);
    Search search{pi.dwProcessId, &seen};
    for (int i = 0; i < 300 && !seen.box; ++i) {
      seen = Seen();
      EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
      if (!seen.box) Sleep(100);
    }
    // The last paint after the whole script was read needs its moment.
    Sleep(500);
    if (seen.background && !seen.iconic) LookAtScreen(seen);
    HWND owner = seen.box ? GetWindow(seen.box, GW_OWNER) : nullptr;
    ownerIsBackground = seen.box && owner && owner == seen.background;
    tvtest::RunOptions answer;
    answer.press = "OK";
    answer.timeoutSeconds = 30;
    tvtest::AnswerDialogs(pi.dwProcessId, answer);
    if (WaitForSingleObject(process.Get(), 60000) != WAIT_OBJECT_0) TerminateProcess(process.Get(), 99);
    GetExitCodeProcess(process.Get(), &exitCode);
    return seen;
  }
  void TearDown() override { std::filesystem::remove_all(Fixture()); }

  bool ownerIsBackground = false;
};

TEST_F(BackgroundEngine, CoversTheWorkAreaAndOwnsTheEnginesBoxes) {
  DWORD code = 0;
  // Colours and title come after the window was made: they show once the
  // script has been read.
  const Seen seen =
      Run("title = \"Background Check\"\ntitle_position = 1\ntitle_shadow = 0\n"
          "title_color = 0x0000FFFF\ntop_color = 0x00FF0000\nbottom_color = 0x000000FF\n",
          "/a", code);
  ASSERT_TRUE(seen.box);
  ASSERT_TRUE(seen.background);
  EXPECT_TRUE(ownerIsBackground);
  EXPECT_EQ(seen.caption, L"Installing Background Check");
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(EqualRect(&work, &seen.rect));
  EXPECT_FALSE(seen.iconic);
  EXPECT_EQ(code, 1u);
  EXPECT_GT(GetBValue(seen.topLeft), 240) << std::hex << seen.topLeft;
  EXPECT_LT(GetRValue(seen.topLeft), 16);
  EXPECT_GT(GetRValue(seen.bottomLeft), 240) << std::hex << seen.bottomLeft;
  EXPECT_LT(GetBValue(seen.bottomLeft), 16);
  EXPECT_GT(seen.titlePixels, 10);
}

TEST_F(BackgroundEngine, MinimizedStartAndFullScreen) {
  DWORD code = 0;
  Seen seen = Run("", "/a /MIN", code);
  ASSERT_TRUE(seen.background);
  EXPECT_TRUE(seen.iconic);
  seen = Run("[options]\nfull_screen_background = true\n", "/a", code);
  ASSERT_TRUE(seen.background);
  EXPECT_EQ(seen.rect.right - seen.rect.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(seen.rect.bottom - seen.rect.top, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(BackgroundEngine, OptionTwentyNineMakesNoWindow) {
  DWORD code = 0;
  const Seen seen = Run("[options]\nno_background_window = true\n", "/a", code);
  ASSERT_TRUE(seen.box);
  EXPECT_FALSE(seen.background);
  EXPECT_EQ(code, 1u);
}

}  // namespace
}  // namespace tv
