/*
 * Passes restart-time work to the file layer, where a null destination means deletion. The moves
 * therefore refuse a null or empty destination before anything is scheduled, while the deletions
 * pass null deliberately.
 */
#include "uninstall/RestartOps.h"

#include "lib/file/ScheduleAtRestart.h"

namespace tv {

bool MoveAtRestartW(const WChar* source, const WChar* destination) {
  return destination && *destination && ScheduleAtRestartW(source, destination);
}

bool MoveAtRestart(const String& source, const String& destination) {
  return !destination.IsEmpty() && ScheduleAtRestart(source.c_str(), destination.c_str());
}

bool DeleteAtRestartW(const WChar* file) { return ScheduleAtRestartW(file, nullptr); }

bool DeleteAtRestart(const String& file) { return ScheduleAtRestart(file.c_str(), nullptr); }

}  // namespace tv
