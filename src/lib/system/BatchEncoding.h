// The bytes of a batch file that the command interpreter reads as it was
// meant, and the texts placed in its lines so that it reads them as written.
#pragma once

#include "lib/text/String.h"

namespace tv {

// The line every batch of the engine starts with (before its own text):
// command extensions on and delayed expansion off, whatever the machine's
// registry chose for the interpreter. With delayed expansion on, a "!" in a
// folder name would be read as the start of a variable, in a SET line and in
// every command that uses the variable alike, and no escape works in both
// modes.
inline constexpr char kBatchModeLine[] = "@setlocal EnableExtensions DisableDelayedExpansion\r\n";

// Text placed in a batch line so that the interpreter reads exactly it:
// - "%" doubled: percent signs are expanded first, inside quotes too;
// - control characters as blanks: CR and LF would end the line, and Ctrl-Z
//   is read as a line end (a tab stays);
// - outside double quotes, "&", "|", "<", ">", "^", "(" and ")" behind a
//   caret, so that a folder such as "C:\Tom & Jerry" stays one word instead
//   of running "Jerry" as a command.
// Quotes count as the interpreter counts them, each one toggling, so a quote
// inside the text (possible in a registry value) cannot end the protection
// early. insideQuotes: the text follows an opening quote (a path written
// between quotes); otherwise it stands bare (the right side of "SET name=",
// a whole command line).
String BatchLiteralW(const String& textW, bool insideQuotes);

// True when the interpreter would read the path as more than one word, or as
// more than one command, unless it stands between quotes: a blank or one of
// &()[]{}^=;!'+,`|<> (the profile folder of a user named "Tom&Jerry" holds
// the temporary folder, short names included).
bool NeedsBatchQuotes(const String& pathW);

// The bytes of a batch file for text (UTF-16): UTF-8 behind "@chcp 65001 >nul"
// on Windows 7 or later when it holds a character beyond ASCII, otherwise code
// page 1252 behind "@chcp 1252 >nul". Line ends are left as they are.
String BatchFileBytes(const String& textW, bool windows7OrLater);

}  // namespace tv
