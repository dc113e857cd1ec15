/*
 * Connects the status line and the shortcut step to one progress page through callbacks.
 */
#include "install/ProgressView.h"

#include <utility>

namespace tv {

ShortcutDisplay ShowStatusOnPage(StatusLine& status, ProgressPage& page) {
  StatusView view;
  view.showText = [&page](const String& textW) { page.ShowText(textW); };
  view.showProgress = [&page](int percent) { page.ShowPercent(percent); };
  ShortcutDisplay display;
  // Copied before the view is moved into the status line.
  display.showCurrentFile = display.showStatusText = view.showText;
  PlugStatusView(status, std::move(view));
  return display;
}

}  // namespace tv
