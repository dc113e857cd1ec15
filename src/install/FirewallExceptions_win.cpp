// The script's firewall exceptions at installation: each line opens ports or
// authorizes a program, and an exception that is not to stay is recorded for
// the uninstaller.
#include <windows.h>

#include <string>

#include "engine/CorruptionReport.h"
#include "payload/FirewallLines.h"
#include "install/Registration.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "lib/system/Firewall.h"
#include "lib/text/CodePage.h"
#include "payload/FileRecordExpand.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

namespace {

// The exception's name is a script text: code page 1252 whatever the
// system's ANSI code page.
String ExceptionName(const FirewallEntry& entry) { return ToUtf16(entry.name, kCodePageWindows1252); }

int OpenPortLogged(uint32_t port, int protocol, const String& nameW, const char* protocolName, ActionLog& actionLog) {
  const int code = OpenFirewallPort(port, protocol, nameW);
  if (code == firewallresult::kOk) {
    actionLog.LogFormat("Added firewall exception: %s port %d\r\n", protocolName, static_cast<int>(port));
  } else {
    actionLog.LogFormat("Failed to open firewall port %d, code %d\r\n", static_cast<int>(port), code);
  }
  return code;
}

// The program of a line: %Variables% expanded, made absolute against the
// installation folder ("..\" climbs, "\x" takes its drive) exactly as the
// uninstaller does when it removes the exception again.
String ProgramPath(const String& field, const InstallState& state) {
  const std::string expanded = ExpandRecordDestination(std::string_view(field.c_str(), size_t(field.Length())));
  String program(expanded.data(), static_cast<int32_t>(expanded.size()));
  String absolute;
  if (MakeAbsolutePath(program.c_str(), state.installFolder.c_str(), absolute)) program = absolute;
  return program;
}

int AuthorizeLogged(const FirewallEntry& entry, InstallState& state) {
  const String program = ProgramPath(entry.program, state);
  const String programW = WidePath(program);
  if (!FileExistsW(programW.w_str())) {
    state.record.LogFormat("Failed to add firewall exception for \"%s\": file does not exist\r\n", program.c_str());
    return firewallresult::kAddRefused;
  }
  const int code = AuthorizeFirewallProgram(programW, ExceptionName(entry));
  if (code == firewallresult::kOk) {
    state.record.LogText("Added firewall exception: ", program, "\r\n");
  } else {
    state.record.LogFormat("Failed to add firewall exception for \"%s\", code %d\r\n", program.c_str(), code);
  }
  return code;
}

}  // namespace

void AddFirewallExceptions(const Settings& script, InstallState& state) {
  if (state.removableInstallation && !script.HasScriptOption(ScriptOption::kUninstallSupport)) return;
  if (script.FirewallEntries.IsEmpty()) return;
  const int connected = ConnectFirewall();
  if (connected != firewallresult::kOk) {
    state.record.LogFormat("Failed to connect to the firewall service: code %d\r\n", connected);
    return;
  }
  for (const String& line : SplitFirewallLines(script.FirewallEntries)) {
    FirewallEntry entry;
    if (!ParseFirewallLine(line, entry)) ReportCorruption(CorruptionCode::kBadFirewallEntry);
    int code = firewallresult::kOk;
    if (entry.isPort) {
      const String nameW = ExceptionName(entry);
      if (entry.protocols & kFirewallTcpBit)
        code = OpenPortLogged(entry.port, kFirewallProtocolTcp, nameW, "TCP", state.record);
      if (entry.protocols & kFirewallUdpBit)
        code = OpenPortLogged(entry.port, kFirewallProtocolUdp, nameW, "UDP", state.record);
    } else {
      code = AuthorizeLogged(entry, state);
    }
    if (code == firewallresult::kOk && !entry.keep) AddFirewallRecord(state.uninstall, line);
  }
}

}  // namespace tv
