// The fields of the crash report's form post ("Inform Us").
#pragma once

#include "crash/CrashSettings.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "net/FormPost.h"

namespace tv {

// What the user typed into the dialog (8-bit).
struct CrashUserInput {
  String email;
  String comments;
};

// The address as it may stand in a mail header: line breaks would let the
// text typed into the dialog add header lines of its own, so they go.
String SingleLineEmail(const String& email);

// "Exception - Installer 31.0.1: " and the running program's file name.
String CrashMailSubject(const String& programFileName);
// The extra mail header, trimmed, with its line end when not empty; with an
// e-mail address also the "X-Exception-Email: " and "Reply-To: " lines.
String CrashMailHeaders(const String& extraMailHeader, const String& email);
// The report; with an e-mail address "\r\nEmail: " and it; with comments
// "\r\nComments:\r\n" and them.
String CrashMailBody(const String& report, const CrashUserInput& input);

// "from", "body", "subject", "headers", in that order.
Vector<FormField> CrashMailFields(const CrashReportSettings& settings, const String& report,
                                  const String& programFileName, const CrashUserInput& input);

}  // namespace tv
