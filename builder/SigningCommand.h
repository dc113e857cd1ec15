// The author's signing command ([build] sign), run on the finished setup before it replaces the
// output. The command is the author's own text and runs through the system's shell as written;
// only the setup's path is put in, quoted, where the command says {file}, so that no path can
// add words or commands of its own.
#pragma once

#include <string>

namespace tv {

inline constexpr char kSigningFilePlaceholder[] = "{file}";

// The path as one word of the shell: in single quotes for the POSIX shell (a quote inside
// written as '\''); in double quotes for cmd.exe, which cannot quote '"', '%', '!' or '^'
// safely, so such a path gives false.
bool ShellQuotedPath(const std::string& path, std::string& quoted);

// The command with every {file} replaced by the quoted path; false when the path cannot be
// quoted.
bool SigningCommandLine(const std::string& command, const std::string& path, std::string& line);

// Runs the command line through the shell, its output and errors collected. False when the
// shell cannot be started or the command does not end with status 0; error then holds the
// status and the command's output.
bool RunSigningCommand(const std::string& line, std::string& error);

}  // namespace tv
