// Running an author's batch: SETUPBAT.BAT written beside the installation
// (or in a private folder of the engine's own inside the temporary folder),
// run by the command interpreter and waited for, its output captured into
// the installation log when the batch has a name. Windows only.
#pragma once

#include "batch/BatchKinds.h"
#include "lib/text/String.h"
#include "uninstall/ActionLog.h"

namespace tv {

// Where and how a batch runs.
struct BatchPlace {
  // The installation folder (8-bit path form). When it does not exist (yet),
  // the batch goes into a new folder with a unique name that is created inside
  // the temporary folder for this one run and removed after it.
  String installFolder;
  // Automatic mode: no message boxes, and PAUSE lines are dropped.
  bool automaticMode = false;
};

// True when the batch ran, whatever its exit code, and at once when there
// are no commands; false when it could not be run (the reason goes to the
// log of actionLog and, outside automatic mode, is shown).
bool RunBatch(const BatchRequest& request, const BatchPlace& place, ActionLog& actionLog);

// The command interpreter's path (UTF-16).
String FindCommandInterpreter();

}  // namespace tv
