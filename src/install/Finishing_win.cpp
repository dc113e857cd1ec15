/*
 * Runs the two late batches, has the shell refresh a shortcut folder, and ends the run with either
 * a restart or a set of program launches. Both batches are handed state.record, and the run-after
 * program is held back when that same record reports a failure, so the batches belong before
 * EndInstallation. EndInstallation itself gets the state as const: its launch failures go straight
 * to the log file on disk, not into the record.
 */
#include "install/Finishing.h"

#include <windows.h>

#include <shlobj.h>

#include "batch/BatchKinds.h"
#include "batch/PathVariablesSystem.h"
#include "batch/RunBatch.h"
#include "engine/AutomaticMode.h"
#include "engine/EngineState.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "lib/system/ErrorText.h"
#include "lib/system/Process.h"
#include "lib/system/RunProgram.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/Shutdown.h"
#include "lib/system/SystemFunctions.h"
#include "uninstall/InstallLogFinish.h"

namespace tv {

namespace {

BatchPlace PlaceOf(const InstallState& state) {
  BatchPlace place;
  place.installFolder = state.installFolder.c_str();
  place.automaticMode = AutomaticMode();
  return place;
}

// The log is written by now: what goes wrong at the very end is appended to
// the file (only when there is one; no log is made for it).
void AppendToLogFile(const InstallState& state, const String& text) {
  const String path = InstallLogPath(String(state.uninstallDataFolder.c_str()));
  AppendTextOptions options;
  options.existingOnly = true;
  AppendText(path.c_str(), text.c_str(), text.Length(), options);
}

// Adds two lines: the message with its command, then the system's error text. The error is read
// here rather than passed in, so the call has to follow the failed launch directly.
void AppendLaunchFailure(const InstallState& state, const char* what, const String& command) {
  String text(what);
  text.Append(command);
  text.Append("\r\n");
  text.Append(LastErrorText());
  text.Append("\r\n");
  AppendToLogFile(state, text);
}

// Expansion changes its argument in place, so it works on a copy and the script's settings stay as
// they were.
String Expanded(const String& text) {
  String expanded = text;
  ExpandPathVariables(expanded);
  return expanded;
}

// "..\" climbs from the installation folder, "\x" takes its drive.
String AbsoluteAgainst(const InstallState& state, const String& path) {
  // A path that cannot be made absolute is handed back unchanged.
  String absolute;
  return MakeAbsolutePath(path.c_str(), state.installFolder.c_str(), absolute) ? absolute : path;
}

void OpenWithShell(const String& program) {
  if (!program.IsEmpty()) ShellOpen(program, String(), String(), String(), SW_SHOWNORMAL);
}

void RunAfterProgram(const EngineState& engine, const InstallState& state) {
  const std::string& program = engine.commandLine.runAfterProgram;
  if (program.empty() || state.record.Failed()) return;
  const String command(program.c_str());
  // The folder is used only for a test: when the command names one that exists, the program is
  // started with kRunFolderOfProgram, otherwise with no flag.
  const String folderW = CommandLineFolderW(WideFromEngineText(command));
  const bool ownFolder = !folderW.IsEmpty() && DirectoryExistsW(folderW.w_str());
  if (RunProgramW(WideFromEngineText(command), ownFolder ? uint32_t{kRunFolderOfProgram} : uint32_t{0}) == kRunFailed) {
    AppendLaunchFailure(state, "Failed to launch command: ", command);
  }
}

// The order is fixed: program 1, program 2, readme, program 3. Programs 1 and 3 are resolved
// against the installation folder and opened by the shell; program 2 is a command line run
// directly, with that folder passed along, and its failed start is logged.
void RunChosenActions(const Settings& script, const InstallState& state, const FinishChoices& choices) {
  if (choices.launchProgram1) OpenWithShell(AbsoluteAgainst(state, Expanded(script.LaunchProgram1)));
  if (choices.launchProgram2 && !script.LaunchProgram2.IsEmpty()) {
    const String command = Expanded(script.LaunchProgram2);
    if (RunProgram(command, 0, String(state.installFolder.c_str())) == kRunFailed) {
      AppendLaunchFailure(state, "Failed to launch app: ", command);
    }
  }
  if (choices.showReadme && !choices.readmePath.IsEmpty()) {
    // The path is quoted because it may hold spaces, giving for example notepad.exe "C:\My
    // App\readme.txt". It is widened first, since the command is built as UTF-16.
    String command = SystemProgramPath(TV_W("notepad.exe"));
    command.AppendW(TV_W(" \""));
    const String readmeW = WidePath(choices.readmePath);
    command.AppendW(readmeW.w_str(), readmeW.Chars());
    command.AppendW(WChar('"'));
    RunProgramW(command, 0);
  }
  if (choices.launchProgram3) OpenWithShell(AbsoluteAgainst(state, Expanded(script.LaunchProgram3)));
}

}  // namespace

void RunPostInstallationBatch(const EngineState& engine, InstallState& state) {
  // batchAdditions counts from 0, so the /b2 commands are at index 1 and the /b3 commands of the
  // exit batch at index 2.
  RunBatch(MakeBatchRequest(BatchKind::kPostInstallation, engine.settings, engine.commandLine.batchAdditions[1]),
           PlaceOf(state), state.record);
}

void RunInstallationExitBatch(const EngineState& engine, InstallState& state) {
  RunBatch(MakeBatchRequest(BatchKind::kInstallationExit, engine.settings, engine.commandLine.batchAdditions[2]),
           PlaceOf(state), state.record);
}

void RefreshProgramsFolder(const Settings& script) {
  auto getFolder = SystemFunction<SystemFn::kSHGetSpecialFolderPathW>();
  auto changeNotify = SystemFunction<SystemFn::kSHChangeNotify>();
  // Both shell functions are looked up at run time; without either one the refresh is skipped
  // silently.
  if (!getFolder || !changeNotify) return;
  // Only mode 1 means all users; any other value selects the current user's folder.
  const int folder = script.ShortcutMode == 1 ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
  WCHAR path[MAX_PATH + 1] = {};
  // FALSE keeps the call from creating a missing folder, and then no notification is sent.
  // SHCNF_PATHW must match the wide path passed here.
  if (getFolder(nullptr, path, folder, FALSE)) changeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, path, nullptr);
}

void EndInstallation(const EngineState& engine, const InstallState& state, bool restart, const FinishChoices& choices) {
  if (restart) {
    Shutdown(kShutdownRestart, 0, kInstallationRestartReason);
    // Nothing is launched on this path, even when boxes were ticked.
    return;
  }
  // Set before the launches, because a program started without a folder of its own inherits the
  // current one. The chosen actions do not look at the failure summary; only the run-after program
  // does.
  SetCurrentDirectoryTo(state.installFolder.c_str());
  RunAfterProgram(engine, state);
  RunChosenActions(engine.settings, state, choices);
}

}  // namespace tv
