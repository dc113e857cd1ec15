/*
 * Writes an empty file and then registers its deletion for the next restart; a failed write
 * registers nothing.
 */
#include "uninstall/DeferredRebootMarker.h"

#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "uninstall/RestartOps.h"

namespace tv {

bool CreateRebootMarker(const String& installFolder) {
  String marker = PathJoin(installFolder, kRebootMarkerName);
  if (WriteWholeFile(marker.c_str(), "", 0) != kFileOk) return false;
  return DeleteAtRestart(marker);
}

}  // namespace tv
