// COM servers (kind 7): self-registration after the last file, in the
// product's own process (DllRegisterServer) or, for a 64-bit product that a
// 32-bit engine cannot load, through the system's 64-bit regsvr32.
#pragma once

#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "uninstall/ActionLog.h"

namespace tv {

// "regsvr32.exe" of the system folder, silent, with the server's path
// (UTF-16 texts).
String Regsvr32CommandLineW(const String& programW, const String& serverW);
// "OK\r\n" for a result of 0, else "FAILED, code <signed decimal>\r\n": an
// exit code of regsvr32, or the failed HRESULT of DllRegisterServer.
String ComRegistrationResult(int32_t code);
// "Crashed while registering COM file <file name>\r\n".
String ComCrashSummary(const String& path);

// Windows: registers every server, each logged; a crash inside one is
// logged and reported, and the next one follows.
void RegisterComServers(const Array& paths, bool product64, ActionLog& actionLog);

}  // namespace tv
