// The dialog "ExceptionDlg": shows the crash report, copies it to the
// clipboard, and asks whether to send it.
//
// Windows only.
#pragma once

#include <windows.h>

#include "crash/CrashMail.h"
#include "lib/text/String.h"

namespace tv {

inline constexpr char kExceptionDialogText[] =
    "We apologize for the inconvenience, but the program has performed an illegal operation and must close.  "
    "Please report this problem to %s by clicking the \"Inform Us\" button below.";
inline constexpr wchar_t kExceptionDialogTitle[] = L"Illegal Operation";

struct ExceptionDialogInput {
  String report;          // 8-bit, code page 1252
  String recipientName;   // 8-bit
  bool canInform = true;  // a sender address is set
};

enum class ExceptionChoice { kInformUs, kExit };

// Shows the dialog from the program's own resources. "Inform Us" fills
// `typed` with the e-mail address and the comments.
ExceptionChoice ShowExceptionDialog(HWND owner, const ExceptionDialogInput& input, CrashUserInput& typed);

// Puts the text (8-bit, code page 1252) on the clipboard as plain text.
bool CopyTextToClipboard(HWND owner, const String& text);

}  // namespace tv
