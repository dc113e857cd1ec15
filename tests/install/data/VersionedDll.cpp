// A DLL that does nothing: the version rule's tests install copies of it, each
// carrying its own version resource.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
