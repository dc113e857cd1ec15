// The text of an HTTP/1.1 exchange: the request the client sends and the
// pieces of the answer it reads (status line, header lines, chunk sizes).
// Pure functions over text, so that every rule is checked without a network.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

inline constexpr char kHttpUserAgent[] = "User-Agent: Orvane 14.0\r\n";

// The request head: "METHOD path HTTP/1.1", the Host line, the client's
// User-Agent line unless the caller's block names one, the caller's block
// (header lines, possibly followed by an empty line and a body), and "\r\n".
String HttpRequestText(const char* method, const String& path, const String& host, const String& headerBlock);

// The status after the first space of a status line ("HTTP/1.1 200 OK");
// -1 when the line has no number there.
int HttpStatusOfLine(const String& line);

struct HttpHeader {
  String name;   // lower case
  String value;  // trimmed
};

// Splits a header line at its first ':'; false for a line without one.
bool ParseHttpHeaderLine(const String& line, HttpHeader& out);

// The value of the first header with that (lower-case) name, or empty.
String HttpHeaderValue(const Vector<HttpHeader>& headers, const char* name);

// The size at the start of a chunk-size line (hex digits, extensions after
// ';' ignored); -1 when it does not start with a hex digit.
int64_t HttpChunkSize(const String& line);

// A "content-type" value naming a text type in UTF-8 ("text/html;
// charset=utf-8"): such a body is converted to the ANSI code page.
bool IsUtf8TextType(const String& contentType);

// Kinds of redirect answers.
enum class RedirectKind { kNone, kPermanent, kTemporary, kSeeOther };
RedirectKind RedirectKindOfStatus(int status);

}  // namespace tv
