// Opening a file or program through the shell, asking for elevation when a
// plain open is refused.
#pragma once

#include "lib/text/String.h"

namespace tv {

// The shell's answer for a refused request (SE_ERR_ACCESSDENIED).
inline constexpr int kShellAccessDenied = 5;

// Whether a refused shell request is asked again with the verb "runas": only
// for the default verb (empty) and "open" (without regard to case); a print
// or edit that was refused stays refused.
bool ShouldRetryElevated(int shellAnswer, const String& verbW);

// Opens file (UTF-16 Strings throughout) with the verb (empty: the default
// one). True when the shell's answer is above 32; an empty file name fails
// with the system error 123. Windows only.
bool ShellOpenW(const String& file, const String& parameters, const String& folder, const String& verb,
                int showCommand);
// 8-bit form: file and folder may carry the "|" UTF-8 marker; the other
// texts are in the ANSI code page.
bool ShellOpen(const String& file, const String& parameters, const String& folder, const String& verb, int showCommand);

// The shell call itself, replaceable by tests (which cannot make a real
// shell refuse a request): the arguments of ShellExecuteW, the answer
// returned. Null restores the system's.
using ShellExecuteHook = int (*)(const WChar* verb, const WChar* file, const WChar* parameters, const WChar* folder,
                                 int showCommand);
void SetShellExecuteHook(ShellExecuteHook hook);

}  // namespace tv
