// Writes a type library with nothing but its identity to the path given, so
// that the end-to-end cases have one to install (the toolchain has no IDL
// compiler): library {7A1C3E5B-2D4F-4A68-9B0C-1E2D3F4A5B6C}, version 1.0.
#include <windows.h>
#include <oleauto.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const GUID library = {0x7a1c3e5b, 0x2d4f, 0x4a68, {0x9b, 0x0c, 0x1e, 0x2d, 0x3f, 0x4a, 0x5b, 0x6c}};
  ICreateTypeLib2* create = nullptr;
  if (FAILED(CreateTypeLib2(SYS_WIN32, argv[1], &create)) || !create) return 1;
  wchar_t name[] = L"TolvarineComponentsLibrary";
  const bool ok = SUCCEEDED(create->SetGuid(library)) && SUCCEEDED(create->SetVersion(1, 0)) &&
                  SUCCEEDED(create->SetName(name)) && SUCCEEDED(create->SetLcid(LOCALE_NEUTRAL)) &&
                  SUCCEEDED(create->SaveAllChanges());
  create->Release();
  return ok ? 0 : 1;
}
