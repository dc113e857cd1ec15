/* A library planted beside setup.exe under the name of a system library
   (version.dll, comctl32.dll), as anyone can leave one in a download folder.
   Loaded into a process, it leaves a file "<its own path>.ran" behind; each
   of its functions, once called, leaves "<its own path>.called". It exports
   the functions an engine would import from either library, so that a loader
   that picks it up can bind to it and run its entry point. */
#include <windows.h>

static HINSTANCE self_;

static void LeaveMarker(const wchar_t* suffix) {
  wchar_t path[MAX_PATH + 16];
  DWORD n = GetModuleFileNameW(self_, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  lstrcpyW(path + n, suffix);
  HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    self_ = self;
    LeaveMarker(L".ran");
  }
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI InitCommonControlsEx(const void* classes) {
  (void)classes;
  LeaveMarker(L".called");
  return FALSE;
}
__declspec(dllexport) void WINAPI InitCommonControls(void) { LeaveMarker(L".called"); }
__declspec(dllexport) DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR file, LPDWORD handle) {
  (void)file;
  LeaveMarker(L".called");
  if (handle) *handle = 0;
  return 0;
}
__declspec(dllexport) BOOL WINAPI GetFileVersionInfoW(LPCWSTR file, DWORD handle, DWORD size, LPVOID data) {
  (void)file, (void)handle, (void)size, (void)data;
  LeaveMarker(L".called");
  return FALSE;
}
__declspec(dllexport) BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR name, LPVOID* value, PUINT length) {
  (void)block, (void)name;
  LeaveMarker(L".called");
  if (value) *value = NULL;
  if (length) *length = 0;
  return FALSE;
}
