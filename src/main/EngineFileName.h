// Which file the engine opens as its own: worked out from the process's full
// command line, since the module file name of a renamed or relinked engine can
// differ from the file the user started.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// The program name at the front of the full command line (trimmed): the text
// inside the leading double quotes, or else up to the first blank. An empty
// command line gives the module file name. A name without an extension gets
// ".EXE", as the system's own search would have added.
std::wstring EngineFileNameFromCommandLine(std::wstring_view fullCommandLine, std::wstring_view moduleFileName);

// The argument part of the full command line, cut as WinMain's argument text
// is: after the program name (up to the first blank outside double quotes)
// and the blanks that follow it.
std::wstring_view CommandLineArguments(std::wstring_view fullCommandLine);

// The file name without its folder (the usage text shows it).
std::wstring WithoutFolder(std::wstring_view path);

}  // namespace tv
