/*
 * Forms the text and bytes of the batch file, the command line that runs it and the log form of
 * its output. BatchPrologueW turns the path values into SET lines, BatchTextW puts them between
 * the mode line and the author's commands, and EncodeBatchFile makes the file's bytes from that
 * text. BatchCommandW quotes the paths, and BatchCommandLineW puts the interpreter in front. Text
 * is UTF-16 where a name ends in W; the author's commands and the encoded file are 8-bit. The
 * functions share no changing state.
 */
#include "batch/BatchText.h"

#include "lib/system/BatchEncoding.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"

namespace tv {

// One identifier gives both the enumerator and the name the batch sees, so the two cannot drift
// apart.
#define TV_VAR(id) \
  { PathVariable::k##id, #id }
// The array size is fixed in the header, so a new variable needs the count raised too. A count
// larger than the rows would leave entries with a null name for BatchPrologueW to read.
const BatchVariable kBatchVariables[kBatchVariableCount] = {
    TV_VAR(InstallDir),      TV_VAR(InstallDrive),      TV_VAR(Bits),
    TV_VAR(UninstallDir),    TV_VAR(SharedDir),         TV_VAR(InstallerFilepath),
    TV_VAR(InstallerDir),    TV_VAR(InstallerFilename), TV_VAR(InstallerDrive),
    TV_VAR(SystemDir),       TV_VAR(DeviceDir),         TV_VAR(MediaDir),
    TV_VAR(FavoritesDir),    TV_VAR(FavoritesAllDir),   TV_VAR(FontDir),
    TV_VAR(DesktopDir),      TV_VAR(DesktopAllDir),     TV_VAR(DocumentDir),
    TV_VAR(DocumentAllDir),  TV_VAR(ProductName),       TV_VAR(ProgramsDir),
    TV_VAR(StartMenuAllDir), TV_VAR(StartMenuChosen),   TV_VAR(StartMenuDir),
    TV_VAR(SMProgramsDir),   TV_VAR(SMProgramsAllDir),  TV_VAR(StartupDir),
    TV_VAR(StartupAllDir),   TV_VAR(BootDrive),         TV_VAR(CommonDir),
    TV_VAR(Inetpub),         TV_VAR(AppDataDir),        TV_VAR(AppDataAllDir),
    TV_VAR(Version),         TV_VAR(OldVersion),        TV_VAR(OldVersionMajor),
    TV_VAR(OldVersionMinor),
};
#undef TV_VAR

namespace {

bool IsDriveVariable(PathVariable row) {
  return row == PathVariable::kInstallDrive || row == PathVariable::kInstallerDrive || row == PathVariable::kBootDrive;
}

// Only a bare PAUSE counts: " @ pause " matches, while "pause >nul" or a PAUSE after another
// command on the same line does not. One "@" is taken off, and the second trim removes blanks
// behind it.
bool IsPauseLine(const String& line) {
  String word = line;
  word.Trim();
  if (word.At(0) == '@') {
    word.Delete(0, 1);
    word.Trim();
  }
  return word.EqualNoCase("PAUSE");
}

void AppendQuotedIfBlank(String& out, const String& pathW) {
  if (NeedsBatchQuotes(pathW)) {
    out.AppendW(TV_W("\"")).AppendW(pathW.w_str(), pathW.Chars()).AppendW(TV_W("\""));
  } else {
    out.AppendW(pathW.w_str(), pathW.Chars());
  }
}

}  // namespace

String BatchPrologueW(PathValueSource& values) {
  String out;
  for (const BatchVariable& variable : kBatchVariables) {
    // An empty value still gets its line, "SET name=", which clears a variable of that name
    // inherited from the environment.
    String value = values.ValueW(variable.row);
    // The resolver gives the installer's drive as a bare letter; the batch
    // sees every drive the same way, with its colon.
    if (IsDriveVariable(variable.row) && value.Chars() == 1) value.AppendW(WChar(':'));
    out.AppendW(TV_W("SET "));
    String name = ToUtf16(String(variable.name), kCodePageWindows1252);
    out.AppendW(name.w_str(), name.Chars());
    out.AppendW(WChar('='));
    // Escaping comes after the colon is added, so it covers the value exactly as the batch will
    // see it.
    String escaped = BatchSetValueW(value);
    out.AppendW(escaped.w_str(), escaped.Chars());
    out.AppendW(TV_W("\r\n"));
  }
  return out;
}

String BatchSetValueW(const String& valueW) { return BatchLiteralW(valueW, false); }

// "a", CR LF, "PAUSE", LF, "b" gives "a", CR LF, "b", CR LF: the last line gains a break it did
// not have. Empty input stays empty.
String RemovePauseLines(const String& commands) {
  String out;
  const char* text = commands.c_str();
  int32_t length = commands.Length();
  int32_t start = 0;
  while (start < length) {
    int32_t end = start;
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    String line(text + start, end - start);
    if (!IsPauseLine(line)) out.Append(line).Append("\r\n");
    // One line break: CR LF, LF CR, or a lone CR or LF.
    int32_t next = end;
    if (next < length) {
      char first = text[next++];
      // Only two different characters form a pair. LF LF is two breaks, so the blank line between
      // them is kept.
      if (next < length && (text[next] == '\r' || text[next] == '\n') && text[next] != first) ++next;
    }
    start = next;
  }
  return out;
}

// The order matters: echo goes off before anything could be shown, and the mode line must precede
// the SET lines, whose values are escaped for the mode it sets. PAUSE lines are removed from the
// commands alone, while they are still 8-bit.
String BatchTextW(const String& prologueW, const String& commands, bool removePauseLines) {
  String text = String::Wide(TV_W("@echo off\r\n"));
  String mode = Utf16FromAscii(kBatchModeLine);
  text.AppendW(mode.w_str(), mode.Chars());
  text.AppendW(prologueW.w_str(), prologueW.Chars());
  String body = ToUtf16(removePauseLines ? RemovePauseLines(commands) : commands, kCodePageWindows1252);
  text.AppendW(body.w_str(), body.Chars());
  return text;
}

// Copies the text in runs between line ends, with runStart at the first byte not yet copied. "a",
// LF, CR, "b" becomes "a", CR LF, "b", CR LF, and empty input becomes a single CR LF. Working on
// bytes is sound for UTF-8 and code page 1252, as neither uses the CR or LF byte inside another
// character.
String NormalizeBatchLineEnds(const String& bytes) {
  String out;
  const char* text = bytes.c_str();
  int32_t length = bytes.Length();
  int32_t runStart = 0;
  int32_t i = 0;
  while (i < length) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    out.Append(text + runStart, i - runStart);
    out.Append("\r\n");
    ++i;
    if (i < length && (text[i] == '\r' || text[i] == '\n') && text[i] != c) ++i;
    runStart = i;
  }
  out.Append(text + runStart, length - runStart);
  if (!out.EndsWith("\r\n")) out.Append("\r\n");
  return out;
}

// Line ends are made uniform after the encoding, so the code page line put in front is covered as
// well.
String EncodeBatchFile(const String& textW, bool windows7OrLater) {
  return NormalizeBatchLineEnds(BatchFileBytes(textW, windows7OrLater));
}

String BatchCommandW(const String& batchPathW, const String& capturePathW) {
  // One path that needs quotes is enough for the outer pair. For a batch path "C:\a b\x.bat" and
  // the capture path C:\t.log the result is ""C:\a b\x.bat" > C:\t.log"; without the outer pair
  // the interpreter could strip the quotes that belong to the path.
  bool blanks = NeedsBatchQuotes(batchPathW) || NeedsBatchQuotes(capturePathW);
  String command;
  if (blanks) command.AppendW(TV_W("\""));
  AppendQuotedIfBlank(command, batchPathW);
  if (!capturePathW.IsEmpty()) {
    command.AppendW(TV_W(" > "));
    AppendQuotedIfBlank(command, capturePathW);
  }
  if (blanks) command.AppendW(TV_W("\""));
  return command;
}

// The command goes in as it is, so its quoting must already be done by BatchCommandW.
String BatchCommandLineW(const String& interpreterW, const String& commandW) {
  String line = String::Wide(TV_W("\""));
  line.AppendW(interpreterW.w_str(), interpreterW.Chars());
  line.AppendW(TV_W("\" /c "));
  line.AppendW(commandW.w_str(), commandW.Chars());
  return line;
}

String CapturedOutputForLog(const String& captured) {
  String text = captured;
  text.Trim();
  // Tested after the trim, so output of nothing but blanks gives an empty text and not a bare line
  // break.
  if (!text.IsEmpty()) text.Append("\r\n");
  return text;
}

String ChooseCommandInterpreter(const String& comspecW, bool expansionWorked, bool windows9x,
                                const String& windowsFolderW, const String& systemFolderW) {
  // Windows leaves an unknown variable's name in the text and still reports success, so an
  // unchanged "%comspec%" means that the variable is not set.
  if (expansionWorked && !comspecW.IsEmpty() && !comspecW.EqualNoCaseW(TV_W("%comspec%"))) return comspecW;
  String path = windows9x ? windowsFolderW : systemFolderW;
  // A root folder such as "C:\" already ends in a backslash and must not get a second one.
  if (!path.IsEmpty() && path.LastCharW() != WChar('\\')) path.AppendW(WChar('\\'));
  path.AppendW(windows9x ? TV_W("command.com") : TV_W("cmd.exe"));
  return path;
}

}  // namespace tv
