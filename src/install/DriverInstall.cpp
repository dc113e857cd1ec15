/*
 * Words the outcome of a driver installation for the log and the failure summary.
 */
#include "install/DriverInstall.h"

#include "lib/file/PathEncoding.h"

namespace tv {

String DriverResultText(bool accepted, const String& destination, uint32_t errorCode, const String& errorText) {
  String text;
  if (!accepted) {
    text.AppendFormat("FAILED!  Code %u: %s\r\n", errorCode, errorText.c_str());
  } else if (destination.IsEmpty()) {
    // Still a success, but with no location to name; InstallDrivers then adds no driver record, so
    // the uninstaller gets no entry for this file.
    text = "OK, but resulting filepath is unknown\r\n";
  } else {
    text.AppendAll("OK\r\nFinal driver location: ", destination.c_str(), "\r\n");
  }
  return text;
}

String DriverCrashSummary(const String& path) {
  String text;
  text.AppendAll("Crashed while installing driver ", PathFileNamePart(path).c_str(), "\r\n");
  return text;
}

}  // namespace tv
