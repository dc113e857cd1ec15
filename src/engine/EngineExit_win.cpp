#include "engine/EngineExit.h"

#include <ole2.h>

#include "engine/EngineState.h"
#include "engine/RunLog.h"
#include "lib/file/Directories.h"

namespace tv {

namespace {

// Bounded so that a window that keeps posting to itself cannot hold the exit.
constexpr int kMaxPendingMessages = 100;

void ProcessPendingMessages() {
  MSG message;
  for (int i = 0; i < kMaxPendingMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

EngineExitParts& ExitParts() {
  static EngineExitParts parts;
  return parts;
}

void EngineExit(int exitCode) {
  // The outcome is logged first, so that the log is whole even when a later
  // step of the exit hangs.
  exitCode = FinishRunLog(exitCode);
  EngineState& state = Engine();
  if (state.wizardDialog) {
    HWND dialog = state.wizardDialog;
    state.wizardDialog = nullptr;
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
  if (state.backgroundWindow) {
    HWND window = state.backgroundWindow;
    state.backgroundWindow = nullptr;
    if (IsWindow(window)) {
      ShowWindow(window, SW_MINIMIZE);
      DestroyWindow(window);
    }
  }
  ProcessPendingMessages();

  EngineExitParts& parts = ExitParts();
  if (auto close = parts.closeInstallationLog) {
    parts.closeInstallationLog = nullptr;
    close();
  }
  if (const Array* folders = parts.foldersOfUnfinishedRun) {
    parts.foldersOfUnfinishedRun = nullptr;
    // A folder that holds anything stays.
    for (int32_t i = folders->Count() - 1; i >= 0; --i) {
      if (DirectoryExists((*folders)[i].c_str())) RemoveOneDirectory((*folders)[i].c_str());
    }
  }
  bool notificationStillRunning = false;
  if (parts.notificationThread) {
    notificationStillRunning = WaitForSingleObject(parts.notificationThread.Get(), kNotificationWaitMs) !=
                               WAIT_OBJECT_0;
    parts.notificationThread.Reset();
  }
  if (auto remove = parts.removeNotificationException) {
    parts.removeNotificationException = nullptr;
    remove();
  }
  if (parts.oleInitialized) {
    parts.oleInitialized = false;
    OleUninitialize();
  }
  // ExitProcess would stop the request's thread wherever it is and then run
  // every library's detach code, which can wait for a lock that thread held
  // inside the internet functions. Everything of ours is closed by now, so
  // the process ends without that code.
  if (notificationStillRunning) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace tv
