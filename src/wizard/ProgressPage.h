// The progress page, open from the files to the end of an installation (and
// during an uninstallation); it shows what the status texts and the progress
// value say.
//
// Windows only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/EngineState.h"
#include "lib/text/String.h"
#include "wizard/PagePictures.h"

namespace tv {

// One progress page, owned by the run that opens it; the hooks that show the
// run's status on it carry it. The dialog keeps a pointer to it, so it stays
// where it was made.
class ProgressPage {
 public:
  explicit ProgressPage(EngineState& engine) : engine_(engine) {}
  ~ProgressPage() { Close(); }
  ProgressPage(const ProgressPage&) = delete;
  ProgressPage& operator=(const ProgressPage&) = delete;

  // layout: the script's page layout (the uninstaller's window takes the
  // banner's). The page stands over the engine's background window, takes
  // its look from the script's settings and is the engine's wizard dialog
  // (the owner of its message boxes) until it is closed. Without the page
  // (it could not be made) the texts are shown nowhere.
  void Open(int32_t layout);
  void Close();
  void ShowText(const String& textW) const;  // UTF-16
  void ShowPercent(int percent) const;

  HWND Window() const { return window_; }
  const PagePictures& Pictures() const { return pictures_; }

 private:
  EngineState& engine_;
  HWND window_ = nullptr;
  HWND previousWizardDialog_ = nullptr;
  PagePictures pictures_;
};

}  // namespace tv
