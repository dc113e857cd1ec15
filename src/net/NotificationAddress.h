// The address the completion notification requests.
#pragma once

#include "lib/text/String.h"

namespace tv {

// Every byte except the unreserved ones (letters, digits, '-', '.', '_',
// '~') as "%XX" with upper-case hex digits.
String PercentEncoded(const String& text);

// The address with every "%version%" (any case) replaced by the percent-
// encoded product version.
String NotificationRequestAddress(const String& address, const String& productVersion);

// Addresses the library's own HTTP client may try after the system's
// internet functions failed: those beginning with "http" (any case).
bool SocketsMayRequest(const String& address);

}  // namespace tv
