// The installer engine's entry point.
#include <windows.h>

#include "main/EngineStart.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { tv::RunEngine(instance); }
