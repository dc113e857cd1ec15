#include "engine/RunLog.h"

#include <windows.h>

#include <algorithm>

#include "engine/EngineState.h"
#include "engine/RunEnding.h"
#include "engine/RunLogText.h"
#include "lib/file/Directories.h"
#include "lib/file/Handles.h"
#include "lib/file/TempNames.h"
#include "lib/registry/RegistryChangeHook.h"
#include "lib/system/ErrorBox.h"
#include "lib/text/WideText.h"
#include "payload/PayloadFormat.h"

namespace tv {

namespace {

struct RunLogState {
  bool active = false;
  bool defaultFile = false;  // no /log: (or it could not be written): a private temporary folder
  bool productKnown = false;
  std::string productName;
  FileHandle file;
  String pathW;
  // Entries made before the file is open.
  std::string pending;
  RunEndingFacts ending;
};

// The run log belongs to the process, not to one mode: the start-up opens it
// before the mode is known, and the engine exit, the fatal exit and the crash
// handler write the outcome into it from wherever the run ends.
RunLogState& State() {
  static RunLogState state;
  return state;
}

LogStamp Now() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return LogStamp{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::string Utf8OfUtf16(const String& textW) {
  const String utf8 = Utf8FromUtf16(textW);
  return std::string(utf8.c_str(), static_cast<size_t>(utf8.Length()));
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// Each entry reaches the disk at once, so a run that is ended from outside
// leaves its log up to that moment.
bool OpenLogFile(const String& pathW) {
  RunLogState& state = State();
  FileHandle file(CreateFileW(WideChars(pathW), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  if (!WriteAll(file.Get(), kUtf8ByteOrderMark) || !WriteAll(file.Get(), state.pending)) return false;
  state.pending.clear();
  state.file = std::move(file);
  state.pathW = pathW;
  return true;
}

// The folder of a log file named on the command line is made when missing,
// as a deployment tool names a file in its own log folder.
bool OpenNamedLogFile(const String& pathW) {
  if (OpenLogFile(pathW)) return true;
  const int32_t slash = std::max(pathW.FindCharBackwardW(TV_W('\\')), pathW.FindCharBackwardW(TV_W('/')));
  if (slash <= 0) return false;
  return CreateDirectoryTreeW(pathW.SubstringW(0, slash).w_str()) && OpenLogFile(pathW);
}

// The default file lies in a folder this run created, so no file that someone
// put in the temporary folder beforehand can be written through.
void OpenDefaultLogFile() {
  RunLogState& state = State();
  const String folder = CreatePrivateTempFolderW(L"TvLog");
  if (folder.IsEmpty()) return;
  String pathW = folder;
  pathW.AppendW(TV_W('\\'));
  pathW.Append(
      Utf16FromUtf8(String(DefaultRunLogName(state.productKnown ? state.productName : "Tolvarine", Now()).c_str())));
  OpenLogFile(pathW);
}

void Append(const std::string& entry) {
  RunLogState& state = State();
  if (state.file) {
    WriteAll(state.file.Get(), entry);
  } else {
    state.pending += entry;
  }
}

const char* ChangeName(RegistryChange change) {
  switch (change) {
    case RegistryChange::kKeyCreated:
      return "key created";
    case RegistryChange::kValueWritten:
      return "value written";
    case RegistryChange::kValueDeleted:
      return "value deleted";
    case RegistryChange::kKeyDeleted:
      return "key deleted";
  }
  return "changed";
}

void LogRegistryChange(RegistryChange change, const String& keyW, const String& nameW) {
  std::string entry = "Registry ";
  entry += ChangeName(change);
  entry += ": ";
  std::string key = Utf8OfUtf16(keyW);
  // The cursor's full names end with a backslash; the log names the key.
  if (!key.empty() && key.back() == '\\') key.pop_back();
  entry += key;
  if (change == RegistryChange::kValueWritten || change == RegistryChange::kValueDeleted) {
    entry += " \"";
    entry += nameW.Chars() > 0 ? Utf8OfUtf16(nameW) : std::string("(default)");
    entry += "\"";
  }
  RunLog(entry);
}

// The library's own error boxes (a registry error, a program that cannot be
// started) pass here while a log is kept: logged, and in quiet mode not shown.
void LogErrorBox(const WChar* text, const WChar* caption) {
  if (!text) text = TV_W("");
  if (!caption) caption = TV_W("");
  const bool quiet = QuietMode();
  if (!quiet) MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR);
  RunLogBox(caption, text, "OK", quiet);
}

}  // namespace

bool QuietMode() { return Engine().commandLine.quietMode; }

bool RunLogActive() { return State().active; }

void StartRunLog(const String& argumentsW) {
  const CommandLineValues& values = Engine().commandLine;
  if (!values.quietMode && values.logPath.empty()) return;
  RunLogState& state = State();
  state.active = true;
  RunLog(std::string("Command line: ") + Utf8OfUtf16(argumentsW));
  RunLog(std::string("Engine version: ") + kEngineVersion + (values.quietMode ? " (quiet mode)" : ""));
  if (!values.logPath.empty() && !OpenNamedLogFile(WidePath(values.logPath.c_str()))) {
    RunLog("The log file named on the command line cannot be written; this log is kept in the temporary folder.");
    state.defaultFile = true;
  }
  if (values.logPath.empty()) state.defaultFile = true;
  SetRegistryChangeHook(&LogRegistryChange);
  SetErrorBoxHook(&LogErrorBox);
}

void NameRunLogProduct(const String& productNameW) {
  RunLogState& state = State();
  if (!state.active || state.productKnown) return;
  state.productKnown = true;
  state.productName = Utf8OfUtf16(productNameW);
  if (state.defaultFile && !state.file) OpenDefaultLogFile();
}

void RunLog(std::string_view utf8) {
  if (!State().active) return;
  Append(RunLogEntry(Now(), utf8));
}

void RunLogCp1252(std::string_view prefix, const String& text) {
  if (!State().active) return;
  RunLog(std::string(prefix) + Utf8OfUtf16(Utf16FromCp1252(text)));
}

std::string PathForRunLog(const String& path) {
  const char* text = path.c_str();
  if (text[0] == '|') return std::string(text + 1);
  return std::string(text, static_cast<size_t>(path.Length()));
}

void RunLogPhase(const char* phase) { RunLog(std::string("Phase: ") + phase); }

void RunLogBox(const WChar* caption, const WChar* text, std::string_view answer, bool answeredQuietly) {
  if (!State().active) return;
  std::string entry = "Message box \"" + Utf8OfUtf16(String::Wide(caption)) + "\": " + Utf8OfUtf16(String::Wide(text));
  entry += "\nAnswer: ";
  entry += answer;
  if (answeredQuietly) entry += " (quiet mode)";
  RunLog(entry);
}

void NoteRunEnding(RunEnding ending) {
  State().ending.noted = ending;
  State().ending.questionDeclined = false;
}

void NoteRunEndingUnlessNoted(RunEnding ending) {
  if (!State().ending.noted) NoteRunEnding(ending);
}

void NoteQuestionDeclined() { State().ending.questionDeclined = true; }

void NoteRestartNeeded() { State().ending.restartNeeded = true; }

int FinishRunLog(int specCode) {
  RunLogState& state = State();
  int code = specCode;
  std::string outcome = "Outcome: ";
  if (QuietMode()) {
    const RunEndingCode& entry = RunEndingEntry(DecideRunEnding(state.ending));
    code = entry.exitCode;
    outcome += std::string(entry.description) + ", exit code " + std::to_string(code);
  } else {
    outcome += "exit code " + std::to_string(code);
  }
  if (!state.active) return code;
  SetRegistryChangeHook(nullptr);
  RunLog(outcome);
  if (!state.file && state.defaultFile) OpenDefaultLogFile();
  state.file.Reset();
  state.active = false;
  return code;
}

}  // namespace tv
