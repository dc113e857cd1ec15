// Finding and opening the engine's own file, which carries the payload.
//
// Windows only.
#pragma once

#include <string>

#include "lib/file/Handles.h"

namespace tv {

struct EngineFile {
  FileHandle handle;
  std::wstring path;   // the name that was opened
  long long size = 0;  // noted for the engine image
};

// The engine's module file name (the system's, full path).
std::wstring ModuleFileName();

// Opens the file named at the front of the process's command line (".EXE"
// added when it has no extension), or else the module file, for reading with
// sharing allowed. When neither opens, ends through the fatal exit with
// "Error code 1". Never returns without an open file.
EngineFile OpenEngineFile();

// The system's text for an error number, without the trailing line break.
std::string SystemErrorText(unsigned long error);

}  // namespace tv
