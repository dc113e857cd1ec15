/* A library that lies beside the test program, as a planted DLL would lie
   beside an installer in a download folder. */
__declspec(dllexport) int PlantedLibraryMarker(void) { return 42; }
