#include "net/HttpClient.h"

#include "lib/text/CodePage.h"
#include "net/HttpResult.h"
#include "net/HttpUrl.h"

namespace tv {

namespace {

// The end of the request on the connector's clock.
class Deadline {
 public:
  Deadline(HttpConnector& clock, int32_t ms) : clock_(clock), end_(clock.NowMs() + ms) {}
  // Milliseconds left, at most `cap`; 0 once the deadline has passed.
  int32_t Left(int32_t cap) const {
    const int64_t left = end_ - clock_.NowMs();
    if (left <= 0) return 0;
    return left < cap ? static_cast<int32_t>(left) : cap;
  }
  bool Passed() const { return Left(1) == 0; }

 private:
  HttpConnector& clock_;
  int64_t end_;
};

// The answer of one connection, read through a small buffer.
class AnswerReader {
 public:
  AnswerReader(HttpConnection& connection, const Deadline& deadline) : connection_(connection), deadline_(deadline) {}

  // One line without its CR LF, of at most maxBytes before it. 0, or a
  // result number; at the end of the stream `closed` is set and the line
  // holds what came before it.
  int ReadLine(String& line, bool& closed, int32_t maxBytes = kHttpMaxLineBytes) {
    line.Clear();
    closed = false;
    for (;;) {
      if (position_ >= filled_) {
        const int result = Fill(closed);
        if (result != 0) return result;
        if (closed) return 0;
      }
      const char c = buffer_[position_++];
      if (c == '\n') {
        line.RemoveSuffix("\r");
        return 0;
      }
      if (line.Length() >= maxBytes) return httpresult::kSocketError;
      line.Append(c);
    }
  }

  // Exactly `count` bytes appended to `out` (`untilClose`: as many as come
  // before the server closes, count ignored).
  int ReadBody(String& out, int64_t count, bool untilClose) {
    if (!untilClose && count > kHttpMaxBodyBytes - out.Length()) return httpresult::kSocketError;
    int64_t left = count;
    while (untilClose || left > 0) {
      if (position_ >= filled_) {
        bool closed = false;
        const int result = Fill(closed);
        if (result == httpresult::kConnectionReset && untilClose) return 0;
        if (result != 0) return result;
        if (closed) return untilClose ? 0 : httpresult::kConnectionReset;
      }
      int64_t take = filled_ - position_;
      if (!untilClose && take > left) take = left;
      if (out.Length() + take > kHttpMaxBodyBytes) return httpresult::kSocketError;
      out.Append(buffer_ + position_, static_cast<int32_t>(take));
      position_ += static_cast<int32_t>(take);
      left -= take;
    }
    return 0;
  }

 private:
  int Fill(bool& closed) {
    position_ = 0;
    filled_ = 0;
    int32_t waited = 0;
    for (;;) {
      const int32_t slice = deadline_.Left(kHttpReceiveSliceMs);
      if (slice == 0) return httpresult::kTimedOut;
      int32_t received = 0;
      switch (connection_.Receive(buffer_, sizeof(buffer_), slice, received)) {
        case ReceiveOutcome::kData:
          filled_ = received;
          return 0;
        case ReceiveOutcome::kClosed:
          closed = true;
          return 0;
        case ReceiveOutcome::kWait:
          waited += kHttpReceiveSliceMs + kHttpRetryPauseMs;
          if (waited > kHttpDataTimeoutMs || deadline_.Passed()) return httpresult::kTimedOut;
          connection_.Pause(kHttpRetryPauseMs);
          break;
        case ReceiveOutcome::kReset:
          return httpresult::kConnectionReset;
        case ReceiveOutcome::kError:
          return httpresult::kSocketError;
      }
    }
  }

  HttpConnection& connection_;
  const Deadline& deadline_;
  char buffer_[4096];
  int32_t position_ = 0;
  int32_t filled_ = 0;
};

// What is left of the header block's allowance: lines and bytes.
struct HeaderAllowance {
  int32_t bytes = kHttpMaxHeaderBlockBytes;
  int32_t lines = kHttpMaxHeaderLines;

  // Reads one line of the block and charges it (with its line end).
  int ReadLine(AnswerReader& reader, String& line, bool& closed) {
    if (bytes <= 0) return httpresult::kSocketError;
    const int result = reader.ReadLine(line, closed, bytes);
    if (result != 0) return result;
    bytes -= line.Length() + 2;
    return 0;
  }
  // A header line (not the empty one that ends the block) is one more.
  bool TakeHeaderLine() { return --lines >= 0; }
};

struct Progress {
  const HttpRequest& request;
  bool Step(int32_t position, const char* status) const {
    return !request.progress || request.progress(request.progressContext, position, status);
  }
};

int ReadChunkedBody(AnswerReader& reader, HeaderAllowance& allowance, String& body) {
  for (;;) {
    String line;
    bool closed = false;
    int result = reader.ReadLine(line, closed);
    if (result != 0) return result;
    if (closed) return httpresult::kConnectionReset;
    const int64_t size = HttpChunkSize(line);
    if (size < 0) return httpresult::kSocketError;
    if (size == 0) {
      // Trailer lines up to the empty one; a server that closes here has
      // sent everything.
      for (;;) {
        result = allowance.ReadLine(reader, line, closed);
        if (result != 0) return result;
        if (closed || line.IsEmpty()) return 0;
        if (!allowance.TakeHeaderLine()) return httpresult::kSocketError;
      }
    }
    result = reader.ReadBody(body, size, false);
    if (result != 0) return result;
    result = reader.ReadLine(line, closed);  // the CR LF after the chunk
    if (result != 0) return result;
  }
}

// One request on one new connection.
int Exchange(const HttpRequest& request, const char* method, const String& headerBlock, const HttpUrl& url,
             HttpConnector& connector, const Deadline& deadline, HttpAnswer& answer) {
  const Progress progress{request};
  answer.status = 0;
  answer.headers.Clear();
  answer.body.Clear();
  if (!progress.Step(0, "Connecting...")) return httpresult::kCancelled;
  const int32_t connectMs = deadline.Left(request.deadlineMs);
  if (connectMs == 0) return httpresult::kTimedOut;
  std::unique_ptr<HttpConnection> connection;
  int socketError = 0;
  const int opened = connector.Open(url.host, url.port, url.secure, connectMs, connection, socketError);
  if (opened != 0) {
    answer.socketError = socketError;
    return deadline.Passed() ? httpresult::kTimedOut : opened;
  }
  if (!progress.Step(1000, "Querying...")) return httpresult::kCancelled;
  String host = url.host;
  if (url.port != (url.secure ? 443 : 80)) host.Append(StringPrintf(":%u", static_cast<unsigned>(url.port)));
  const String text = HttpRequestText(method, url.path, host, headerBlock);
  const int32_t sendMs = deadline.Left(request.deadlineMs);
  if (sendMs == 0) return httpresult::kTimedOut;
  if (!connection->Send(text.RawData(), text.Length(), sendMs)) {
    return deadline.Passed() ? httpresult::kTimedOut : httpresult::kSendFailed;
  }

  AnswerReader reader(*connection, deadline);
  HeaderAllowance allowance;
  if (!progress.Step(2000, "Receiving status...")) return httpresult::kCancelled;
  String line;
  bool closed = false;
  int result = allowance.ReadLine(reader, line, closed);
  if (result != 0) return result;
  if (!line.StartsWith("HTTP/", true)) return httpresult::kBadStatusLine;
  const int status = HttpStatusOfLine(line);
  if (status < 0) return httpresult::kBadStatusLine;
  answer.status = status;

  if (!progress.Step(3000, "Receiving headers...")) return httpresult::kCancelled;
  for (;;) {
    result = allowance.ReadLine(reader, line, closed);
    if (result != 0) return result;
    if (line.IsEmpty()) break;
    if (!allowance.TakeHeaderLine()) return httpresult::kSocketError;
    HttpHeader header;
    if (ParseHttpHeaderLine(line, header)) answer.headers.Append(std::move(header));
    if (closed) break;
  }
  if (String(method).Equal("HEAD") || closed) return status;

  if (!progress.Step(4000, "Downloading...")) return httpresult::kCancelled;
  const String encoding = HttpHeaderValue(answer.headers, "transfer-encoding");
  const String length = HttpHeaderValue(answer.headers, "content-length");
  if (encoding.Contains("chunked", kFindIgnoreCase)) {
    result = ReadChunkedBody(reader, allowance, answer.body);
  } else if (!length.IsEmpty()) {
    const int64_t count = length.ParseInt();
    result = count > 0 ? reader.ReadBody(answer.body, count, false) : 0;
  } else {
    result = reader.ReadBody(answer.body, 0, true);
  }
  if (result != 0) return result;
  if (!progress.Step(kHttpProgressEnd, "Downloading...")) return httpresult::kCancelled;

  if (IsUtf8TextType(HttpHeaderValue(answer.headers, "content-type"))) {
    String wide;
    if (ToUtf16(wide, answer.body.c_str(), answer.body.Length(), kCodePageUtf8)) {
      answer.body = FromUtf16(wide, kCodePageAnsi);
    }
  }
  return status;
}

}  // namespace

int SendHttpRequest(const HttpRequest& request, HttpAnswer& answer) {
  HttpConnector* connector = request.connector ? request.connector : SocketConnector();
  answer = HttpAnswer();
  String address = request.url;
  const char* method = request.method;
  String headerBlock = request.headerBlock;
  if (!connector) return httpresult::kConnectFailed;
  const Deadline deadline(*connector, request.deadlineMs);
  for (int redirects = 0;; ++redirects) {
    HttpUrl url;
    if (ParseHttpUrl(address, url) != 0) return httpresult::kBadUrl;
    answer.url = address;
    int result = Exchange(request, method, headerBlock, url, *connector, deadline, answer);
    // A server error on the first attempt at an address is often a passing
    // one (an overloaded or restarting server): one more try.
    if (result == 500) result = Exchange(request, method, headerBlock, url, *connector, deadline, answer);
    const RedirectKind kind = RedirectKindOfStatus(result);
    if (kind == RedirectKind::kNone || redirects >= kMaxHttpRedirects) return result;
    if (kind == RedirectKind::kPermanent && request.refusePermanentRedirects) return result;
    if (kind != RedirectKind::kPermanent && request.refuseTemporaryRedirects) return result;
    const String location = HttpHeaderValue(answer.headers, "location");
    if (location.IsEmpty()) return result;
    if (kind == RedirectKind::kSeeOther && String(method).Equal("POST")) {
      // The new address is fetched, not posted to: the form (the block's
      // body) stays behind.
      method = "GET";
      headerBlock.Clear();
    }
    address = RedirectTarget(address, location);
  }
}

}  // namespace tv
