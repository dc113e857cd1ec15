#include "net/HttpClient.h"

#include "lib/text/CodePage.h"
#include "net/HttpResult.h"
#include "net/HttpUrl.h"

namespace tv {

namespace {

// The answer of one connection, read through a small buffer.
class AnswerReader {
 public:
  explicit AnswerReader(HttpConnection& connection) : connection_(connection) {}

  // One line without its CR LF. 0, or a result number; at the end of the
  // stream `closed` is set and the line holds what came before it.
  int ReadLine(String& line, bool& closed) {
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
      if (line.Length() >= kHttpMaxLineBytes) return httpresult::kSocketError;
      line.Append(c);
    }
  }

  // Exactly `count` bytes appended to `out` (`untilClose`: as many as come
  // before the server closes, count ignored).
  int ReadBody(String& out, int64_t count, bool untilClose) {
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
      int32_t received = 0;
      switch (connection_.Receive(buffer_, sizeof(buffer_), kHttpReceiveSliceMs, received)) {
        case ReceiveOutcome::kData:
          filled_ = received;
          return 0;
        case ReceiveOutcome::kClosed:
          closed = true;
          return 0;
        case ReceiveOutcome::kWait:
          waited += kHttpReceiveSliceMs + kHttpRetryPauseMs;
          if (waited > kHttpDataTimeoutMs) return httpresult::kTimedOut;
          connection_.Pause(kHttpRetryPauseMs);
          break;
        case ReceiveOutcome::kReset: return httpresult::kConnectionReset;
        case ReceiveOutcome::kError: return httpresult::kSocketError;
      }
    }
  }

  HttpConnection& connection_;
  char buffer_[4096];
  int32_t position_ = 0;
  int32_t filled_ = 0;
};

struct Progress {
  const HttpRequest& request;
  bool Step(int32_t position, const char* status) const {
    return !request.progress || request.progress(request.progressContext, position, status);
  }
};

int ReadChunkedBody(AnswerReader& reader, String& body) {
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
      do {
        result = reader.ReadLine(line, closed);
        if (result != 0 || closed) return 0;
      } while (!line.IsEmpty());
      return 0;
    }
    result = reader.ReadBody(body, size, false);
    if (result != 0) return result;
    result = reader.ReadLine(line, closed);  // the CR LF after the chunk
    if (result != 0) return result;
  }
}

// One request on one new connection.
int Exchange(const HttpRequest& request, const char* method, const String& headerBlock, const HttpUrl& url,
             HttpConnector& connector, HttpAnswer& answer) {
  const Progress progress{request};
  answer.status = 0;
  answer.headers.Clear();
  answer.body.Clear();
  if (!progress.Step(0, "Connecting...")) return httpresult::kCancelled;
  std::unique_ptr<HttpConnection> connection;
  int socketError = 0;
  const int opened = connector.Open(url.host, url.port, url.secure, connection, socketError);
  if (opened != 0) {
    answer.socketError = socketError;
    return opened;
  }
  if (!progress.Step(1000, "Querying...")) return httpresult::kCancelled;
  String host = url.host;
  if (url.port != (url.secure ? 443 : 80)) host.Append(StringPrintf(":%u", static_cast<unsigned>(url.port)));
  const String text = HttpRequestText(method, url.path, host, headerBlock);
  if (!connection->Send(text.RawData(), text.Length())) return httpresult::kSendFailed;

  AnswerReader reader(*connection);
  if (!progress.Step(2000, "Receiving status...")) return httpresult::kCancelled;
  String line;
  bool closed = false;
  int result = reader.ReadLine(line, closed);
  if (result != 0) return result;
  if (!line.StartsWith("HTTP/", true)) return httpresult::kBadStatusLine;
  const int status = HttpStatusOfLine(line);
  if (status < 0) return httpresult::kBadStatusLine;
  answer.status = status;

  if (!progress.Step(3000, "Receiving headers...")) return httpresult::kCancelled;
  for (;;) {
    result = reader.ReadLine(line, closed);
    if (result != 0) return result;
    if (line.IsEmpty()) break;
    HttpHeader header;
    if (ParseHttpHeaderLine(line, header)) answer.headers.Append(std::move(header));
    if (closed) break;
  }
  if (String(method).Equal("HEAD") || closed) return status;

  if (!progress.Step(4000, "Downloading...")) return httpresult::kCancelled;
  const String encoding = HttpHeaderValue(answer.headers, "transfer-encoding");
  const String length = HttpHeaderValue(answer.headers, "content-length");
  if (encoding.Contains("chunked", kFindIgnoreCase)) {
    result = ReadChunkedBody(reader, answer.body);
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
  for (int redirects = 0;; ++redirects) {
    HttpUrl url;
    if (ParseHttpUrl(address, url) != 0) return httpresult::kBadUrl;
    answer.url = address;
    if (!connector) return httpresult::kConnectFailed;
    int result = Exchange(request, method, headerBlock, url, *connector, answer);
    // A server error on the first attempt at an address is often a passing
    // one (an overloaded or restarting server): one more try.
    if (result == 500) result = Exchange(request, method, headerBlock, url, *connector, answer);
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
