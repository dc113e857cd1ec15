/*
 * Splits an address into the parts to connect with and works out where a redirect leads. Both
 * tasks go through Rest, so they agree on what counts as scheme and leading slashes.
 * RedirectTarget does not check the address it returns; the client passes it to ParseHttpUrl on
 * its next round.
 */
#include "net/HttpUrl.h"

#include "net/HttpResult.h"

namespace tv {

namespace {

constexpr char kBlanks[] = " \t\r\n";

// The address without blanks, scheme and leading slashes; `secure` tells
// whether the scheme was "https:".
String Rest(const String& url, bool& secure) {
  String rest = url;
  rest.Trim(kBlanks);
  secure = false;
  if (rest.RemovePrefix("https:", kWholeText, true)) {
    secure = true;
  } else {
    rest.RemovePrefix("http:", kWholeText, true);
  }
  rest.StripLeading("/");
  return rest;
}

bool ParsePort(const String& text, uint16_t& port) {
  // Five digits reach 99999 at most, so the sum cannot overflow before the range check. Empty text
  // fails, which makes "host:" a bad address.
  if (text.IsEmpty() || text.Length() > 5) return false;
  uint32_t value = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char c = text.At(i);
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int ParseHttpUrl(const String& url, HttpUrl& out) {
  out = HttpUrl();
  bool secure = false;
  const String rest = Rest(url, secure);
  if (rest.IsEmpty()) return httpresult::kBadUrl;
  out.secure = secure;
  out.port = secure ? 443 : 80;
  const int32_t slash = rest.FindChar('/');
  String hostPart = slash < 0 ? rest : rest.Substring(0, slash);
  out.path = slash < 0 ? String("/") : rest.Substring(slash);
  const int32_t colon = hostPart.FindChar(':');
  if (colon >= 0) {
    if (!ParsePort(hostPart.Substring(colon + 1), out.port)) return httpresult::kBadUrl;
    hostPart = hostPart.Substring(0, colon);
  }
  if (hostPart.IsEmpty()) return httpresult::kBadUrl;
  out.host = hostPart;
  return 0;
}

String RedirectTarget(const String& current, const String& location) {
  String value = location;
  value.Trim(kBlanks);
  if (value.StartsWith("/")) {
    bool secure = false;
    String rest = Rest(current, secure);
    rest.TruncateAt('/');
    return String(secure ? "https://" : "http://") + rest + value;
  }
  if (value.Contains('/')) return value;
  // A bare name: the last component of the path gives way to it.
  String base = current;
  base.Trim(kBlanks);
  bool secure = false;
  const String rest = Rest(base, secure);
  // Without a path the last '/' would be the scheme's, and the bare name would take the host's
  // place.
  if (!rest.Contains('/')) return String(secure ? "https://" : "http://") + rest + "/" + value;
  base.TruncateAt('/', true, true);
  return base + value;
}

}  // namespace tv
