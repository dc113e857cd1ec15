#include "net/NotificationAddress.h"

namespace tv {

String PercentEncoded(const String& text) {
  static const char kHex[] = "0123456789ABCDEF";
  String out;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text.At(i));
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.Append(static_cast<char>(c));
    } else {
      out.Append('%').Append(kHex[c >> 4]).Append(kHex[c & 15]);
    }
  }
  return out;
}

String NotificationRequestAddress(const String& address, const String& productVersion) {
  String out = address;
  // The replacement holds no '%'-word of its own kind ("%version%" encodes
  // its '%' signs), so replacing in one pass cannot loop.
  out.ReplaceText("%version%", PercentEncoded(productVersion).c_str(), kFindIgnoreCase);
  return out;
}

bool SocketsMayRequest(const String& address) {
  String trimmed = address;
  trimmed.Trim(" \t\r\n");
  return trimmed.StartsWith("http", true);
}

}  // namespace tv
