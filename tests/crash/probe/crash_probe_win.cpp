// crash_probe: a program that installs the installer's crash handler over a
// small installation state and then really faults, so that the Wine tests see
// the filter, the dialog, Install.LOG and the form post as the engine has
// them. It also starts the completion notification the engine's way.
//
//   crash_probe read|write|divide|overflow|throw FOLDER URL [SENDER]
//   crash_probe notify ADDRESS VERSION
//
// URL "-" posts nowhere; SENDER "-" leaves the sender address empty.
#include <windows.h>

#include <ole2.h>

#include <cstring>

#include "batch/PathVariablesState.h"
#include "batch/PathVariablesSystem.h"
#include "crash/CrashSettings.h"
#include "crash/InstallerCrashHandler.h"
#include "engine/EngineExit.h"
#include "lib/text/Fatal.h"
#include "net/CompletionNotification.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"
#include "uninstall/InstallLog.h"
#include "uninstall/InstallLogFinish.h"

namespace {

tv::String gVersion;

void ProbeVariables(tv::PathVariableState& out) {
  out.productVersion = gVersion;
  tv::CompleteTextForms(out);
}

volatile int gZero = 0;
volatile int* volatile gNull = nullptr;

volatile int gForever = 1;

int Recurse(int depth) {
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  if (!gForever) return pad[0];
  return Recurse(depth + 1) + pad[0];
}

[[noreturn]] void Fault(const char* mode) {
  if (std::strcmp(mode, "read") == 0) ExitProcess(static_cast<UINT>(*gNull));
  if (std::strcmp(mode, "write") == 0) {
    gNull[4] = 1;
  } else if (std::strcmp(mode, "divide") == 0) {
    ExitProcess(static_cast<UINT>(10 / gZero));
  } else if (std::strcmp(mode, "overflow") == 0) {
    ExitProcess(static_cast<UINT>(Recurse(0)));
  } else if (std::strcmp(mode, "throw") == 0) {
    // What an exception object of a foreign C++ runtime raises when nothing
    // catches it.
    RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  }
  ExitProcess(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const char* mode = argv[1];
  if (std::strcmp(mode, "notify") == 0) {
    OleInitialize(nullptr);
    tv::ExitParts().oleInitialized = true;
    gVersion = argv[3];
    tv::InstallPathVariables(&ProbeVariables);
    tv::StartCompletionNotification(argv[2]);
    tv::EngineExit(0);
  }

  static tv::Settings settings;
  settings.ProductName = "Probe Product";
  settings.DisplayVersion = "1.0";
  static tv::FinishFacts facts;
  static const tv::FinishHooks hooks;
  facts.settings = &settings;
  facts.uninstallDataFolder = argv[2];
  facts.installFolder = argv[2];
  facts.automaticMode = true;
  // The run's record, registered as the installation sequence does.
  static tv::ActionLog record;
  static const tv::ActionLogScope recording(record);
  record.log.Open();
  record.LogText("Probe step one\r\n");

  tv::SetApplicationTitle("Probe Setup");
  tv::CrashReportSettings& report = tv::CrashSettings();
  report.reportUrl = std::strcmp(argv[3], "-") == 0 ? "" : argv[3];
  if (argc > 4 && std::strcmp(argv[4], "-") == 0) report.senderAddress = "";
  tv::NoteInstallationForCrashReport(&facts, &hooks);
  tv::InstallInstallerCrashHandler();
  Fault(mode);
}
