/*
 * Builds the request text and picks apart the lines of the answer, keeping no state between calls.
 * The client sends what HttpRequestText returns, then feeds each received line to the parser for
 * its place in the answer. ParseHttpHeaderLine stores names in lower case, and HttpHeaderValue's
 * lookups depend on that.
 */
#include "net/HttpMessage.h"

namespace tv {

String HttpRequestText(const char* method, const String& path, const String& host, const String& headerBlock) {
  String out(method);
  out.Append(" ").Append(path).Append(" HTTP/1.1\r\n");
  out.Append("Host: ").Append(host).Append("\r\n");
  if (!headerBlock.Contains("User-Agent:", kFindIgnoreCase)) out.Append(kHttpUserAgent);
  out.Append(headerBlock);
  out.Append("\r\n");
  return out;
}

int HttpStatusOfLine(const String& line) {
  const int32_t space = line.FindChar(' ');
  if (space < 0) return -1;
  int32_t i = space + 1;
  int status = 0;
  int digits = 0;
  // Stopping after four digits keeps the number from overflowing. "200 OK" runs through 2, 20 and
  // 200 and ends at the space.
  for (; i < line.Length() && line.At(i) >= '0' && line.At(i) <= '9' && digits < 4; ++i, ++digits) {
    status = status * 10 + (line.At(i) - '0');
  }
  return digits == 0 ? -1 : status;
}

bool ParseHttpHeaderLine(const String& line, HttpHeader& out) {
  const int32_t colon = line.FindChar(':');
  // `out` is left untouched here; the client skips such a line and reads on.
  if (colon < 0) return false;
  out.name = line.Substring(0, colon);
  out.name.Trim(" \t");
  for (int32_t i = 0; i < out.name.Length(); ++i) {
    const char c = out.name.At(i);
    if (c >= 'A' && c <= 'Z') out.name.SetAt(i, static_cast<char>(c - 'A' + 'a'));
  }
  out.value = line.Substring(colon + 1);
  out.value.Trim(" \t\r\n");
  return true;
}

String HttpHeaderValue(const Vector<HttpHeader>& headers, const char* name) {
  for (int32_t i = 0; i < headers.Count(); ++i) {
    if (headers[i].name.Equal(name)) return headers[i].value;
  }
  return String();
}

int64_t HttpChunkSize(const String& line) {
  int64_t size = 0;
  int32_t i = 0;
  while (i < line.Length() && (line.At(i) == ' ' || line.At(i) == '\t')) ++i;
  int digits = 0;
  for (; i < line.Length(); ++i, ++digits) {
    const char c = line.At(i);
    int value;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else {
      break;
    }
    // More than 15 hex digits cannot be a chunk anyone sends.
    if (digits >= 15) return -1;
    // Fifteen digits stay below 2^60, so the sum fits. "1a;x" gives 1, then 1 * 16 + 10 = 26, and
    // ends at the ';'.
    size = size * 16 + value;
  }
  return digits == 0 ? -1 : size;
}

bool IsUtf8TextType(const String& contentType) {
  return contentType.StartsWith("text", true) && contentType.Contains("charset", kFindIgnoreCase) &&
         (contentType.Contains("utf-8", kFindIgnoreCase) || contentType.Contains("utf8", kFindIgnoreCase));
}

RedirectKind RedirectKindOfStatus(int status) {
  switch (status) {
    case 301:
    case 308:
      return RedirectKind::kPermanent;
    case 302:
    case 307:
      return RedirectKind::kTemporary;
    // Kept apart from the temporary kind because the client turns a POST into a GET for this one
    // alone.
    case 303:
      return RedirectKind::kSeeOther;
    // The client's own result numbers land here too, so a failed exchange ends the redirect loop.
    default:
      return RedirectKind::kNone;
  }
}

}  // namespace tv
