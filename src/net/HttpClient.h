// The HTTP/1.1 client: one request with its redirects, over the socket
// layer. Results are the server's status (2xx success) or an
// httpresult:: number.
//
//   HttpRequest request;
//   request.method = "POST";
//   request.url = "http://host/formmail.php";
//   request.headerBlock = FormRequestBlock(fields);
//   HttpAnswer answer;
//   const int result = SendHttpRequest(request, answer);
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "net/HttpConnection.h"
#include "net/HttpMessage.h"

namespace tv {

// Called at every step with a position out of 10,000 and a status text;
// false stops the transfer (httpresult::kCancelled).
using HttpProgress = bool (*)(void* context, int32_t position, const char* status);

inline constexpr int32_t kHttpProgressEnd = 10000;
inline constexpr int kMaxHttpRedirects = 10;
// The whole of one request (connecting, sending and the answer, with its
// retry and redirects) ends by then: a server that answers a byte now and
// then, never falling silent, must not hold the installer either.
inline constexpr int32_t kHttpRequestDeadlineMs = 30000;
// Longest silence of the server before the transfer gives up.
inline constexpr int32_t kHttpDataTimeoutMs = 60000;
// One wait for data; a wait that ends empty is followed by a 20 ms pause.
inline constexpr int32_t kHttpReceiveSliceMs = 500;
inline constexpr int32_t kHttpRetryPauseMs = 20;
// What a server may send before the client stops reading (httpresult::
// kSocketError): a status or header line, and a body. Neither caller needs
// more, and an endless answer must not take all of the installer's memory.
inline constexpr int32_t kHttpMaxLineBytes = 64 * 1024;
inline constexpr int64_t kHttpMaxBodyBytes = 64 * 1024 * 1024;
// The status line and the header lines with their line ends, and the header
// lines alone (a chunked body's trailer lines count as header lines too).
inline constexpr int32_t kHttpMaxHeaderBlockBytes = 64 * 1024;
inline constexpr int32_t kHttpMaxHeaderLines = 100;

struct HttpRequest {
  const char* method = "GET";  // "POST", "HEAD" or "GET"
  String url;
  // Header lines, each ending in "\r\n"; for a POST also the empty line and
  // the body.
  String headerBlock;
  bool refusePermanentRedirects = false;
  bool refuseTemporaryRedirects = false;
  HttpProgress progress = nullptr;
  void* progressContext = nullptr;
  // Past this many milliseconds from the start the request ends with
  // httpresult::kTimedOut.
  int32_t deadlineMs = kHttpRequestDeadlineMs;
  // Null: the system's sockets.
  HttpConnector* connector = nullptr;
};

struct HttpAnswer {
  int status = 0;
  Vector<HttpHeader> headers;
  String body;
  String url;           // the address that gave the answer
  int socketError = 0;  // with httpresult::kConnectSocketError
};

int SendHttpRequest(const HttpRequest& request, HttpAnswer& answer);

}  // namespace tv
