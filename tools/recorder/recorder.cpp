// recorder: a stand-in for the programs the engine starts (batch commands,
// run-after programs, applications to close). It appends one block to the file
// named by TV_RECORDER_OUT (default: recorder.log beside the executable):
//   cmdline: <full command line>
//   cwd: <working folder>
//   env: NAME=VALUE            (one line per variable)
//   end
// and exits with the code in TV_RECORDER_EXIT (default 0). With --window it
// first shows a top-level window titled "Recorder Window" until closed.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string ToUtf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Env(const wchar_t* name) {
  wchar_t buffer[4096];
  DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
  return n > 0 && n < 4096 ? std::wstring(buffer, n) : std::wstring();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

void ShowWindowUntilClosed() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"RecorderWindow";
  RegisterClassW(&wc);
  CreateWindowW(L"RecorderWindow", L"Recorder Window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                nullptr, wc.hInstance, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring out = Env(L"TV_RECORDER_OUT");
  if (out.empty()) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    out = self;
    out = out.substr(0, out.find_last_of(L'\\') + 1) + L"recorder.log";
  }
  FILE* f = _wfopen(out.c_str(), L"ab");
  if (f) {
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    std::fprintf(f, "cmdline: %s\r\ncwd: %s\r\n", ToUtf8(GetCommandLineW()).c_str(), ToUtf8(cwd).c_str());
    wchar_t* block = GetEnvironmentStringsW();
    for (wchar_t* p = block; p && *p; p += wcslen(p) + 1) std::fprintf(f, "env: %s\r\n", ToUtf8(p).c_str());
    FreeEnvironmentStringsW(block);
    std::fprintf(f, "end\r\n");
    std::fclose(f);
  }
  for (int i = 1; i < argc; ++i) {
    if (wcscmp(argv[i], L"--window") == 0) ShowWindowUntilClosed();
  }
  std::wstring code = Env(L"TV_RECORDER_EXIT");
  return code.empty() ? 0 : _wtoi(code.c_str());
}
