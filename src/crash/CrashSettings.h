// The settings of the crash report: who the report is for and where "Inform
// Us" sends it. Process-wide; set at start, read when a fault is reported.
// The report goes to one place only, the report URL, and only when the user
// asks for it.
#pragma once

#include "lib/text/String.h"

namespace tv {

inline constexpr char kCrashRecipientName[] = "Pelloride";
inline constexpr char kCrashSenderAddress[] = "support@pelloride.com";
inline constexpr char kCrashExtraMailHeader[] = "X-Pelloride-Internal: 2";
// The maker's form-mail script.
inline constexpr char kCrashReportUrl[] = "http://www.pelloride.com/formmail.php";
inline constexpr char kCrashEdition[] = "Standard Edition";

struct CrashReportSettings {
  String recipientName = kCrashRecipientName;  // shown in the dialog's text
  String senderAddress = kCrashSenderAddress;  // the form's "from"; empty disables "Inform Us"
  String extraMailHeader = kCrashExtraMailHeader;
  String reportUrl = kCrashReportUrl;  // empty: nothing is posted
  String productVersion;               // the installer never sets it
  String edition = kCrashEdition;
};

// The crash handler reads them through the system's exception filter, which
// carries no data of ours: one instance for the process.
CrashReportSettings& CrashSettings();

}  // namespace tv
