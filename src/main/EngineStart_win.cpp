#include "main/EngineStart.h"

#include <ole2.h>

#include <string>

#include "crash/InstallerCrashHandler.h"
#include "engine/CommandLine.h"
#include "engine/CommandLineTexts.h"
#include "engine/EngineExit.h"
#include "engine/EngineState.h"
#include "engine/FatalHook.h"
#include "engine/RunLog.h"
#include "lib/system/Process.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/SystemNames.h"
#include "lib/text/CodePage.h"
#include "lib/text/Fatal.h"
#include "lib/text/Memory.h"
#include "lib/text/String.h"
#include "lib/text/WideText.h"
#include "main/EngineFileName.h"
#include "main/InstallationMode.h"
#include "main/OwnFile.h"
#include "main/UninstallationMode.h"
#include "net/CompletionNotification.h"

namespace tv {

namespace {

// The crash report's unhandled-exception filter, before anything that could
// fault.
void InstallCrashHandler() { InstallInstallerCrashHandler(); }

void LoadApplicationIcons(EngineState& state, HINSTANCE instance) {
  state.largeIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  state.smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

// The usage text goes through the fatal exit, so it ends the process with
// exit code 1. It is passed as an argument, never as the format: a reason can
// quote an atom with '%' in it.
[[noreturn]] void ExitWithUsage(const std::string& reason) {
  NoteRunEnding(RunEnding::kUsageError);
  const String engineName = AnsiFromWide(WithoutFolder(ModuleFileName()));
  FatalExit("%s", UsageText(reason, engineName.c_str()).c_str());
}

// The command line is read in UTF-16, as the system holds it: the ANSI form
// that WinMain is handed has lost every letter outside the ANSI code page
// (a folder such as C:\Zürich Ωmega arrives as "?"). The atoms are split in
// its UTF-8 form, where every switch and quote is the same ASCII byte.
void ApplyEngineCommandLine(EngineState& state) {
  const String argumentsW = Utf16FromWide(CommandLineArguments(GetCommandLineW()));
  const String argumentsUtf8 = Utf8FromUtf16(argumentsW);
  const std::string arguments(argumentsUtf8.c_str(), static_cast<size_t>(argumentsUtf8.Length()));
  std::string reason;
  if (!ApplyCommandLine(arguments, state.commandLine, reason)) {
    ApplyQuietAtoms(arguments, state.commandLine);
    TakeCommandLineTexts(state.commandLine);
    StartRunLog(argumentsW);
    ExitWithUsage(Cp1252Reason(reason));
  }
  TakeCommandLineTexts(state.commandLine);
  StartRunLog(argumentsW);
}

[[noreturn]] void RunUninstallMode(EngineState& state) {
  const CommandLineValues& values = state.commandLine;
  if (values.uninstallProductName.empty()) ExitWithUsage(kProductNameRequired);
  NameRunLogProduct(Utf16FromAnsi(values.uninstallProductName.c_str()));
  RunLogPhase("uninstallation");
  UninstallOutcome outcome;
  Background background;
  if (RunUninstaller(state, values.uninstallProductName, values.automaticMode, outcome, background)) {
    NoteRunEnding(RunEnding::kCompleted);
    StartCompletionNotification(outcome.registration.notifyUrl.c_str());
    StartUninstallerSelfRemoval(outcome);
  } else {
    NoteRunEnding(RunEnding::kFailed);
  }
  // An uninstallation ends with 0 whatever its outcome.
  EngineExit(0);
}

}  // namespace

void RunEngine(HINSTANCE instance) {
  // Before any library is loaded: only the system folder is searched (where
  // the system has SetDefaultDllDirectories; the current folder leaves the
  // search path in either case).
  RestrictLibrarySearch();

  // The one place the start-up takes the process's engine state; every mode
  // and step below is handed it.
  EngineState& state = Engine();
  state.productTitle = "Tolvarine Setup";
  state.productTitleW = Utf16FromAscii(state.productTitle.c_str());
  SetApplicationTitle(state.productTitle.c_str());

  InstallCrashHandler();
  ExitParts().oleInitialized = SUCCEEDED(OleInitialize(nullptr));
  // Taking ownership lets the installer replace files whose rights would
  // otherwise refuse it; a process without the privilege simply goes on.
  SetPrivilege(names::kTakeOwnershipPrivilege, true);
  InstallEngineFatalMessageHook();
  // A failed allocation anywhere (a block, a buffer, a text) ends in the
  // library's "Out Of Memory" report and exit code 1, never in an exception
  // that nothing catches.
  InstallOutOfMemoryHandler();
  LoadApplicationIcons(state, instance);
  ApplyEngineCommandLine(state);

  if (state.commandLine.uninstallRequest) RunUninstallMode(state);

  EngineFile file = OpenEngineFile();
  state.engineFileSize = file.size;
  RunInstallationMode(state, file);
}

}  // namespace tv
