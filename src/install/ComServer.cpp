/*
 * Builds the texts for COM registration and leaves the registering itself to its callers.
 */
#include "install/ComServer.h"

#include "lib/file/PathEncoding.h"

namespace tv {

// Both paths stand in quotes, so a space, as in C:\My App\a.ocx, does not split the argument.
String Regsvr32CommandLineW(const String& programW, const String& serverW) {
  String line = String::Wide(TV_W("\""));
  line.AppendW(programW.w_str(), programW.Chars());
  line.AppendW(TV_W("\" /s \""));
  line.AppendW(serverW.w_str(), serverW.Chars());
  line.AppendW(TV_W('"'));
  return line;
}

String ComRegistrationResult(int32_t code) {
  String text;
  if (code == 0) return String("OK\r\n");
  // Signed output: HRESULT 0x80004005 is logged as -2147467259.
  text.AppendFormat("FAILED, code %d\r\n", code);
  return text;
}

String ComCrashSummary(const String& path) {
  String text;
  text.AppendAll("Crashed while registering COM file ", PathFileNamePart(path).c_str(), "\r\n");
  return text;
}

}  // namespace tv
