// Default fatal-message hooks on Windows: the arrow cursor and a topmost,
// task-modal error box. They format into fixed buffers and allocate nothing,
// since they also show the out-of-memory report.
#include <windows.h>

#include "lib/text/Fatal.h"
#include "lib/text/FormatInto.h"

namespace tv {
namespace {

char g_title[MAX_PATH] = "";

constexpr UINT kBoxStyle = MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL;

}  // namespace

const char* ApplicationTitle() {
  if (!g_title[0]) {
    char path[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return "";
    const char* name = path;
    for (const char* p = path; *p; ++p) {
      if (*p == '\\' || *p == '/') name = p + 1;
    }
    FormatInto(g_title, sizeof g_title, "%s", name);
  }
  return g_title;
}

void SetApplicationTitle(const char* title) { FormatInto(g_title, sizeof g_title, "%s", title ? title : ""); }

void DefaultFatalMessageHook(const char* text) {
  char caption[MAX_PATH + 32];
  FormatInto(caption, sizeof caption, "FATAL ERROR - %s", ApplicationTitle());
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  MessageBoxA(nullptr, text ? text : "", caption, kBoxStyle);
}

void DefaultFatalMessageHookW(const WChar* text) {
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  MessageBoxW(nullptr, text ? text : L"", L"FATAL ERROR", kBoxStyle);
}

}  // namespace tv
