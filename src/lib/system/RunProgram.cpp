// The deciding half of RunProgram: options to window and creation flags.
#include "lib/system/RunProgram.h"

namespace tv {
namespace {
// The Windows values, so that this half builds on the host too.
constexpr int kShowHide = 0;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr uint32_t kNewConsole = 0x00000010;
constexpr uint32_t kNormalPriority = 0x00000020;
constexpr uint32_t kIdlePriority = 0x00000040;
constexpr uint32_t kHighPriority = 0x00000080;
}  // namespace

int RunShowCommand(uint32_t options) {
  if (options & kRunMaximized) return kShowMaximized;
  if (options & kRunMinimized) return kShowMinimized;
  if (options & kRunHidden) return kShowHide;
  return -1;
}

uint32_t RunCreationFlags(uint32_t options) {
  // One priority class only: given two, the system would take the lower.
  uint32_t flags = (options & kRunHighPriority)   ? kHighPriority
                   : (options & kRunIdlePriority) ? kIdlePriority
                                                  : kNormalPriority;
  if (options & kRunNewConsole) flags |= kNewConsole;
  return flags;
}

String CommandLineFolderW(const String& commandLine) {
  String program = commandLine;
  program.TrimW();
  if (program.AtW(0) == '"') {
    int32_t close = program.FindCharW('"', 1);
    program = program.SubstringW(1, close < 0 ? kToEnd : close - 1);
  }
  int32_t slash = program.FindCharBackwardW('\\');
  if (slash < 0) return String();
  // "C:\x.exe" keeps "C:\"; "\\server\share\x.exe" keeps "\\server\share".
  bool root = slash == 2 && program.AtW(1) == ':';
  return program.SubstringW(0, root ? slash + 1 : slash);
}

String CreateProcessFailureTextW(const String& commandLine, const String& errorText) {
  String text;
  text.AppendW(TV_W("Unable to create process:\r\n"));
  text.AppendW(commandLine.w_str(), commandLine.Chars());
  text.AppendW(TV_W("\r\n\r\n"));
  text.AppendW(errorText.w_str(), errorText.Chars());
  return text;
}

String WideFromEngineText(const String& text) {
  String wide;
  if (text.At(0) == '|') {
    ToUtf16(wide, text.c_str() + 1, text.Length() - 1, kCodePageUtf8);
  } else {
    ToUtf16(wide, text.c_str(), text.Length(), kCodePageAnsi);
  }
  return wide;
}

}  // namespace tv
