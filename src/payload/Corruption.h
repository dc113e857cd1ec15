// Texts of the corruption report and of the payload locator's own fatal messages.
#pragma once

#include "payload/PayloadFormat.h"

namespace tv {

// Shown when the language table has no text 13 (and always for header errors); one %d takes
// the code.
inline constexpr char kBuiltInCorruptionText[] =
    "This installation program is corrupt.  This is usually caused by a faulty download, but it "
    "can also be caused by a virus on your computer.  The installation cannot proceed.\r\n\r\n"
    "Delete the corrupted installer (to prevent caching), then re-download it.  If the problem "
    "persists, check your system for viruses.\r\n\r\nError code: %d";

// The engine's file has no ".setup" section: it is an uninstaller started without arguments.
inline constexpr char kNoInstallationDataText[] =
    "This program performs installations and uninstallations.\r\n"
    "There is no installation data present.\r\n"
    "No uninstallation parameters were specified.\r\n\r\n"
    "You should not delete this program or execute it directly.";

// %s: the product title, the version found, the product title again.
inline constexpr char kVersionMismatchFormat[] =
    "The installer version (31.0.1) does not match the version of %s (%s).  Close all "
    "applications and reinstall %s.";

// A one-line description of a code for the builder's messages; nullptr for numbers not used.
const char* CorruptionDescription(int code);
inline const char* CorruptionDescription(CorruptionCode code) { return CorruptionDescription(ToInt(code)); }

}  // namespace tv
