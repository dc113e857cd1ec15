// The parts of an HTTP address the client connects with.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

struct HttpUrl {
  String host;  // without the port
  uint16_t port = 80;
  String path = "/";    // always starts with '/'
  bool secure = false;  // "https:": port 443 and the socket layer's secure mode
};

// Blanks around the address are removed, then a leading "http:" or "https:"
// (any case) and the slashes after it. The rest splits at its first '/' into
// the host (with an optional ":port") and the path. 0, or httpresult::kBadUrl
// when no host is left or the port is not a number from 1 to 65535.
int ParseHttpUrl(const String& url, HttpUrl& out);

// The address of a redirect's "location" value seen from `current`: a value
// starting with '/' replaces the path on the same host, another value with a
// '/' replaces the whole address, a value without '/' replaces the last
// component of the path.
String RedirectTarget(const String& current, const String& location);

}  // namespace tv
