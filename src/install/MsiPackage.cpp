/*
 * Builds the log and summary texts for an MSI package and leaves writing them to the caller.
 */
#include "install/MsiPackage.h"

#include "lib/file/PathEncoding.h"

namespace tv {

String MsiPackageReport(const String& target, uint32_t code, const String& errorText) {
  String report;
  report.AppendAll("Installing MSI package \"", target.c_str(), "\"...");
  if (code == 0) {
    report.Append("OK\r\n");
  } else {
    report.AppendFormat("FAILED code %u: %s\r\n", code, errorText.c_str());
  }
  return report;
}

String MsiCrashSummary(const String& target) {
  String text;
  // Only the file name is shown: C:\Temp\app.msi appears as app.msi.
  text.AppendAll("Crashed while installing MSI package ", PathFileNamePart(target).c_str(), "\r\n");
  return text;
}

}  // namespace tv
