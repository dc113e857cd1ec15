// The installation's status line shown on its progress page: the status
// texts, the current file, the bar and the shortcut step's lines.
//
// Windows only.
#pragma once

#include "install/ShortcutsSteps.h"
#include "install/Status.h"
#include "wizard/ProgressPage.h"

namespace tv {

// Plugs the page into the status line, which shows it the progress so far;
// the display it returns writes the shortcut step's lines on the page. The
// page must outlive both.
ShortcutDisplay ShowStatusOnPage(StatusLine& status, ProgressPage& page);

}  // namespace tv
