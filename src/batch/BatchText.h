// The text of SETUPBAT.BAT and the bytes written for it: a prologue that sets
// every path variable as an environment variable, then the author's commands;
// and the pieces of the interpreter's command line and of the captured output.
//
// Pure: the values come from a PathValueSource, so the forming is tested on
// the host with tables of values.
#pragma once

#include <cstdint>

#include "batch/PathVariables.h"
#include "lib/text/String.h"

namespace tv {

inline constexpr char kBatchFileName[] = "SETUPBAT.BAT";
inline constexpr char kBatchCaptureName[] = "tv_batch.log";

// The variables the prologue sets, in their order, each with the name it is
// set under (no percent signs).
struct BatchVariable {
  PathVariable row;
  const char* name;
};
inline constexpr int kBatchVariableCount = 37;
extern const BatchVariable kBatchVariables[kBatchVariableCount];

// "SET <name>=<value>\r\n" for every variable, UTF-16; the drive variables
// are a drive letter and a colon ("E:"). Each value is written so that the
// interpreter sets exactly it (BatchSetValueW).
String BatchPrologueW(PathValueSource& values);

// A value as the right side of a SET line, written so that the interpreter
// sets exactly it (BatchLiteralW, bare): "%" doubled, the command characters
// outside quotes behind a caret, control characters as blanks. The "!" needs
// nothing, as the file turns delayed expansion off before the SET lines.
String BatchSetValueW(const String& valueW);

// The commands with every line whose trimmed text, without a leading "@", is
// "PAUSE" in any case dropped; the other lines stay unchanged, each followed
// by CR LF.
String RemovePauseLines(const String& commands);

// The whole text (UTF-16): "@echo off\r\n", the mode line (kBatchModeLine),
// the prologue, then the commands converted from code page 1252 (PAUSE lines
// removed first when asked).
String BatchTextW(const String& prologueW, const String& commands, bool removePauseLines);

// Every line end (lone LF, lone CR, LF CR) made CR LF, and one appended when
// the text does not end with CR LF.
String NormalizeBatchLineEnds(const String& bytes);

// The bytes of the file: on Windows 7 or later, a text with any non-ASCII
// character as UTF-8 behind "@chcp 65001 >nul\r\n"; otherwise code page 1252
// ("?" for what it cannot hold) behind "@chcp 1252 >nul\r\n"; line ends made
// CR LF.
String EncodeBatchFile(const String& textW, bool windows7OrLater);

// The command the interpreter runs (UTF-16): the batch path and, when the
// output is captured, " > " and the capture path. A path with a blank or a
// character such as "&" (a short name the system could not give) is quoted,
// and the whole command then quoted once more, as the interpreter strips the
// outer pair after "/c".
String BatchCommandW(const String& batchPathW, const String& capturePathW);
// "\"<interpreter>\" /c <command>".
String BatchCommandLineW(const String& interpreterW, const String& commandW);

// The captured output as it goes into the installation log: trimmed, and
// ending with CR LF; empty when nothing is left.
String CapturedOutputForLog(const String& captured);

// The interpreter: the expansion of "%comspec%" when it worked and is neither
// empty nor still "%comspec%"; otherwise command.com in the Windows folder on
// Windows 95/98/Me, cmd.exe in the 32-bit system folder elsewhere. UTF-16.
String ChooseCommandInterpreter(const String& comspecW, bool expansionWorked, bool windows9x,
                                const String& windowsFolderW, const String& systemFolderW);

}  // namespace tv
