// The batch that removes an earlier installation which must go before this
// one, then starts this installation again and deletes itself.
#pragma once

#include "lib/text/String.h"

namespace tv {

inline constexpr WChar kMustUninstallBatchName[] = TV_W("utrri.bat");

// The mode line (kBatchModeLine), then one line each: the uninstall command,
// the engine's own command line and "del \"" with the batch's path and "\"",
// every line ending in CR LF; all texts UTF-16. The uninstall command comes from the registry
// and the command line may name a folder the user typed: both are written so
// that the interpreter runs them as written (BatchLiteralW), "%" doubled,
// command characters outside quotes escaped, line breaks as blanks.
String MustUninstallBatchText(const String& uninstallCommandW, const String& ownCommandLineW, const String& batchPathW);

// The interpreter's command line for the batch: "\"<interpreter>\" /c" and the
// batch's path between two pairs of quotes. The interpreter strips the outer
// pair after "/c" whenever the path holds a character such as "&" (a user
// named "Tom&Jerry" has one in every temporary path), and the inner pair
// keeps the path one word.
String MustUninstallCommandLine(const String& interpreterW, const String& batchPathW);

}  // namespace tv

namespace tv {

// Writes the batch into a new folder of its own inside the temporary folder
// (made here, so nobody can have put a file of that name there first) and
// starts it hidden. False when it could not be written or started. Windows
// only.
bool StartMustUninstallBatch(const String& uninstallCommandW);  // UTF-16

}  // namespace tv
