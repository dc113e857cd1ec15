// A self-registering library for the component registration tests. One
// source, four behaviours chosen at build time (COMPONENT_FIXTURE):
//   register  DllRegisterServer writes HKCU\Software\Tolvarine Tests\Components,
//             value "<file name>" = 1, and succeeds
//   fails     DllRegisterServer returns SELFREG_E_CLASS without writing
//   crashes   DllRegisterServer writes through a null pointer
//   noentry   no DllRegisterServer at all
#include <windows.h>

#define FIXTURE_REGISTER 1
#define FIXTURE_FAILS 2
#define FIXTURE_CRASHES 3
#define FIXTURE_NOENTRY 4

#ifndef COMPONENT_FIXTURE
#error "COMPONENT_FIXTURE must name the behaviour"
#endif

namespace {
HMODULE self = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

#if COMPONENT_FIXTURE != FIXTURE_NOENTRY
extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
#if COMPONENT_FIXTURE == FIXTURE_REGISTER
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p; ++p) {
    if (*p == L'\\') name = p + 1;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tolvarine Tests\\Components", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return E_FAIL;
  }
  DWORD one = 1;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
  RegCloseKey(key);
  return S_OK;
#elif COMPONENT_FIXTURE == FIXTURE_FAILS
  return static_cast<HRESULT>(0x80040201L);  // SELFREG_E_CLASS
#elif COMPONENT_FIXTURE == FIXTURE_CRASHES
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return S_OK;
#endif
}
#endif
