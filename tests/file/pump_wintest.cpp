// Waits of the file layer keep the thread's window messages flowing, at most
// 100 messages per pump; a listing asked not to pump leaves them queued.
#include <gtest/gtest.h>

#include <windows.h>

#include "file/ScratchFolder.h"
#include "lib/file/DiskFile.h"
#include "lib/file/FileListing.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"

namespace tv {
namespace {

constexpr UINT kProbe = WM_APP + 7;
// Global because the window procedure has no access to the fixture; SetUp clears it so that counts
// do not carry over between tests.
int g_received = 0;

// Other messages must reach DefWindowProcW, or creating the window would fail.
LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == kProbe) {
    ++g_received;
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

class MessageFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TvFileProbe";
    // The class stays registered after the first test, so a later registration fails harmlessly
    // and window creation is what gets checked.
    RegisterClassW(&wc);
    window = CreateWindowW(L"TvFileProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    g_received = 0;
  }
  void TearDown() override {
    MSG msg;
    // Removes leftovers without dispatching them, such as the 50 probes the listing test leaves
    // queued.
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window);
  }
  void Post(int n) {
    // Posted messages only wait in the queue; the counter moves once something on this thread
    // pumps.
    for (int i = 0; i < n; ++i) PostMessageW(window, kProbe, 0, 0);
  }
  HWND window = nullptr;
  tvtest::ScratchFolder dir{L"pump"};
};

TEST_F(MessageFlow, LockedFileRetriesPump) {
  std::wstring path = dir.Write(L"held.txt", "x");
  // Share mode 0 makes the open below meet a locked file for as long as this handle lives.
  FileHandle held(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  Post(1);
  DiskFile file;
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly), 5);
  EXPECT_EQ(g_received, 1) << "the message was handled while the open waited";
}

TEST_F(MessageFlow, ListingPumpsOncePerFolderAtMostAHundred) {
  std::string pattern = EightBitPath((dir / L"*").c_str()).c_str();
  Post(150);
  // The listing without pumping runs first, so all 150 messages are still queued when the second
  // one reaches its limit.
  ListFiles(pattern.c_str(), listopt::kNoPump, nullptr, nullptr);
  EXPECT_EQ(g_received, 0);
  ListFiles(pattern.c_str(), 0, nullptr, nullptr);
  EXPECT_EQ(g_received, 100) << "one pump of one folder handles at most 100 messages";
}

}  // namespace
}  // namespace tv
