/*
 * Turns the report and what the user typed into the four form fields of the crash mail.
 * CrashMailFields calls the body, subject and headers builders; body and headers each pass the
 * typed address through SingleLineEmail, so both carry the same one-line form. Nothing is sent or
 * kept here.
 */
#include "crash/CrashMail.h"

namespace tv {

// Line breaks are dropped, not replaced: "a\r\nBcc: b" becomes "aBcc: b", one harmlessly joined
// line. The trim comes last, so blanks that stood before a final line break go too.
String SingleLineEmail(const String& email) {
  String out;
  for (int32_t i = 0; i < email.Length(); ++i) {
    const char c = email.At(i);
    if (c != '\r' && c != '\n') out.Append(c);
  }
  out.Trim(" \t");
  return out;
}

String CrashMailSubject(const String& programFileName) {
  String name = programFileName;
  const int32_t separator = name.FindAny("\\/:");
  if (separator >= 0) {
    // The scan runs on to the last separator: in "C:\Temp\setup.exe" the colon at 1 starts it, the
    // backslash at 7 ends it, and "setup.exe" remains. A name without separators stays whole.
    int32_t last = separator;
    for (int32_t i = separator; i < name.Length(); ++i) {
      const char c = name.At(i);
      if (c == '\\' || c == '/' || c == ':') last = i;
    }
    name = name.Substring(last + 1);
  }
  return String("Exception - Installer 31.0.1: ") + name;
}

String CrashMailHeaders(const String& extraMailHeader, const String& typedEmail) {
  const String email = SingleLineEmail(typedEmail);
  String headers = extraMailHeader;
  headers.Trim();
  // Each part brings its own line end, so the parts join without blank lines and the result may be
  // empty.
  if (!headers.IsEmpty()) headers.Append("\r\n");
  if (!email.IsEmpty()) {
    headers.Append("X-Exception-Email: ").Append(email).Append("\r\n");
    headers.Append("Reply-To: ").Append(email).Append("\r\n");
  }
  return headers;
}

String CrashMailBody(const String& report, const CrashUserInput& input) {
  String body = report;
  const String email = SingleLineEmail(input.email);
  // The cleaned address is tested, so an entry of blanks alone adds no line. Comments keep their
  // line breaks, as they stand in the body.
  if (!email.IsEmpty()) body.Append("\r\nEmail: ").Append(email).Append("\r\n");
  if (!input.comments.IsEmpty()) body.Append("\r\nComments:\r\n").Append(input.comments);
  return body;
}

Vector<FormField> CrashMailFields(const CrashReportSettings& settings, const String& report,
                                  const String& programFileName, const CrashUserInput& input) {
  Vector<FormField> fields;
  fields.Append(FormField{"from", settings.senderAddress});
  fields.Append(FormField{"body", CrashMailBody(report, input)});
  fields.Append(FormField{"subject", CrashMailSubject(programFileName)});
  fields.Append(FormField{"headers", CrashMailHeaders(settings.extraMailHeader, input.email)});
  return fields;
}

}  // namespace tv
