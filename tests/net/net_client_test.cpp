// The HTTP client over scripted connections: what it sends, how it reads the
// answer's body in its three forms, and its retries, redirects and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/FormPost.h"
#include "net/HttpClient.h"
#include "net/HttpResult.h"

namespace tv {
namespace {

// One receive of a scripted connection.
struct Event {
  // For kData the bytes are in data and are used up piece by piece; for the other outcomes data
  // stays empty and is not read.
  ReceiveOutcome outcome;
  std::string data;
};

Event Data(const std::string& d) { return Event{ReceiveOutcome::kData, d}; }
Event Wait() { return Event{ReceiveOutcome::kWait, ""}; }
Event Reset() { return Event{ReceiveOutcome::kReset, ""}; }

// What the test scripts and what the client did, shared by the connector and its connections. It
// outlives a single Get, so leftover scripts, recorded requests and the clock carry over to the
// next one; tests that count requests clear them or assign a fresh Server first.
struct Server {
  // One script per connection, used in order; an empty script closes.
  std::deque<std::deque<Event>> connections;
  // Open adds one empty string per connection and Send appends to it, so the size counts the
  // connections opened, including any whose send failed.
  std::vector<std::string> requests;  // what each connection was sent
  std::vector<std::string> hosts;
  // Any value but 0 makes Open return it at once, with no host, request or script touched. It
  // stays in force until the test sets it back.
  int openResult = 0;
  bool sendFails = false;
  int pausedMs = 0;
  // The connector's clock: a wait costs its time-out, a pause its length,
  // and each receive of data msPerData.
  int64_t clockMs = 0;
  int64_t msPerData = 0;
  // Largest byte count a receive hands over (a dripping server: 1).
  size_t bytesPerReceive = SIZE_MAX;
};

// Plays one script back to the client in place of a socket. It holds a reference to the Server,
// which therefore has to outlive it.
class ScriptedConnection : public HttpConnection {
 public:
  // The request is found by index, not by reference, because opening another connection can move
  // the strings of the requests vector.
  ScriptedConnection(Server& server, std::deque<Event> script, size_t index)
      : server_(server), script_(std::move(script)), index_(index) {}
  bool Send(const void* data, int32_t length, int32_t) override {
    if (server_.sendFails) return false;
    server_.requests[index_].append(static_cast<const char*>(data), static_cast<size_t>(length));
    return true;
  }
  ReceiveOutcome Receive(void* buffer, int32_t capacity, int32_t timeoutMs, int32_t& received) override {
    received = 0;
    // A script that has run out reads as an orderly close, on this call and on any later one.
    if (script_.empty()) return ReceiveOutcome::kClosed;
    Event& e = script_.front();
    if (e.outcome != ReceiveOutcome::kData) {
      // Copied before the event is popped, since e refers to the front of the queue.
      const ReceiveOutcome outcome = e.outcome;
      if (outcome == ReceiveOutcome::kWait) server_.clockMs += timeoutMs;
      // A wait stays until the test's budget runs out; the others happen once.
      if (outcome != ReceiveOutcome::kWait || waitsLeft_-- <= 0) script_.pop_front();
      return outcome;
    }
    // The smallest of the bytes left, the client's buffer and the test's cap is handed over. The
    // rest stays at the front for the next call: "hello" with a cap of 1 takes five receives, and
    // each one costs msPerData.
    const size_t n = std::min({e.data.size(), static_cast<size_t>(capacity), server_.bytesPerReceive});
    server_.clockMs += server_.msPerData;
    std::memcpy(buffer, e.data.data(), n);
    e.data.erase(0, n);
    if (e.data.empty()) script_.pop_front();
    received = static_cast<int32_t>(n);
    return ReceiveOutcome::kData;
  }
  // Moves the scripted clock without sleeping, so a minute of silence takes no real time in the
  // tests.
  void Pause(int32_t ms) override {
    server_.pausedMs += ms;
    server_.clockMs += ms;
  }
  // How many extra times a Wait at the front is repeated. The test is made before the decrement,
  // so 2 gives three waits: the values 2 and 1 keep the event, 0 pops it. The budget belongs to
  // the connection; once it is spent, a later Wait in the same script happens once.
  int waitsLeft_ = 0;

 private:
  Server& server_;
  std::deque<Event> script_;
  size_t index_;
};

class ScriptedConnector : public HttpConnector {
 public:
  explicit ScriptedConnector(Server& server, int waitsPerWait = 0) : server_(server), waits_(waitsPerWait) {}
  // A failing open returns before anything is recorded. Otherwise the host is noted, a request
  // slot is added and the next script is taken. With no script left the connection still opens,
  // but closes at the first receive.
  int Open(const String& host, uint16_t port, bool, int32_t, std::unique_ptr<HttpConnection>& out,
           int& socketError) override {
    socketError = server_.openResult == httpresult::kConnectSocketError ? 10061 : 0;
    if (server_.openResult != 0) return server_.openResult;
    server_.hosts.push_back(std::string(host.c_str()) + ":" + std::to_string(port));
    server_.requests.emplace_back();
    std::deque<Event> script;
    if (!server_.connections.empty()) {
      script = std::move(server_.connections.front());
      server_.connections.pop_front();
    }
    // The slot was added just above, so the last index is this connection's own.
    auto connection = std::make_unique<ScriptedConnection>(server_, std::move(script), server_.requests.size() - 1);
    connection->waitsLeft_ = waits_;
    out = std::move(connection);
    return 0;
  }
  // The client reads its time from here, which lets the tests reach a deadline by adding to
  // clockMs.
  int64_t NowMs() override { return server_.clockMs; }

 private:
  Server& server_;
  int waits_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // Runs one request with the fixture's settings and returns the HTTP status or an httpresult
  // code. The connector is new for each call while server and answer are kept, so settings such as
  // waitsPerWait have to be made before the call.
  int Get(const char* url, const char* method = "GET", const String& block = String()) {
    ScriptedConnector connector(server, waitsPerWait);
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.headerBlock = block;
    request.connector = &connector;
    request.refusePermanentRedirects = refusePermanent;
    request.progress = progress;
    request.progressContext = this;
    request.deadlineMs = deadlineMs;
    return SendHttpRequest(request, answer);
  }
  // Built from the length, so a zero byte in the body would not cut it short.
  std::string Body() const { return std::string(answer.body.c_str(), static_cast<size_t>(answer.body.Length())); }

  Server server;
  HttpAnswer answer;
  int waitsPerWait = 0;
  bool refusePermanent = false;
  HttpProgress progress = nullptr;
  int32_t deadlineMs = kHttpRequestDeadlineMs;
};

TEST_F(HttpClientTest, SendsTheRequestAndReadsAContentLengthBody) {
  // The five bytes come from two receives, "hel" behind the headers and "lo" from the second;
  // "EXTRA" lies past Content-Length and must not reach the body. The spaces around b test the
  // trimming of header values.
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A:  b \r\n\r\nhel"), Data("loEXTRA")});
  EXPECT_EQ(Get("http://example.org:8080/path?q=1"), 200);
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0], "GET /path?q=1 HTTP/1.1\r\nHost: example.org:8080\r\nUser-Agent: Orvane 14.0\r\n\r\n");
  EXPECT_EQ(server.hosts[0], "example.org:8080");
  EXPECT_EQ(Body(), "hello");
  EXPECT_STREQ(HttpHeaderValue(answer.headers, "x-a").c_str(), "b");
}

TEST_F(HttpClientTest, ReadsChunkedBodiesAndBodiesUpToTheClose) {
  // Two chunks of 4 and 5 bytes, the second with an extension after the semicolon that must not
  // disturb its size.
  server.connections.push_back(
      {Data("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;x=y\r\npedia\r\n0\r\n\r\n")});
  EXPECT_EQ(Get("http://h/"), 200);
  EXPECT_EQ(Body(), "Wikipedia");

  // Without a length the body runs to the close; a reset ends it as well.
  server.connections.push_back({Data("HTTP/1.0 200 OK\r\n\r\nall of "), Data("it"), Reset()});
  EXPECT_EQ(Get("http://h/"), 200);
  EXPECT_EQ(Body(), "all of it");

  // With a length, a reset before the end is a failure.
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort"), Reset()});
  EXPECT_EQ(Get("http://h/"), httpresult::kConnectionReset);
}

TEST_F(HttpClientTest, Utf8TextIsConvertedToTheAnsiCodePage) {
  // Content-Length counts the five bytes on the wire. The last two are one UTF-8 character, which
  // becomes the single byte E9, so the converted body has four.
  server.connections.push_back(
      {Data("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 5\r\n\r\ncaf\xC3\xA9")});
  EXPECT_EQ(Get("http://h/"), 200);
  EXPECT_EQ(Body(), "caf\xE9");
}

TEST_F(HttpClientTest, ServerErrorIsRetriedOnceOnANewConnection) {
  server.connections.push_back({Data("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n")});
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  EXPECT_EQ(Get("http://h/x"), 200);
  EXPECT_EQ(server.requests.size(), 2u);

  // Cleared so that the count below covers the second request alone.
  server.requests.clear();
  server.connections.push_back({Data("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n")});
  server.connections.push_back({Data("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n")});
  // This answer must stay unused: a second retry would pick it up and return 200 instead of 500.
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
  EXPECT_EQ(Get("http://h/x"), 500);
  EXPECT_EQ(server.requests.size(), 2u);
}

TEST_F(HttpClientTest, SeeOtherTurnsAPostIntoAGetOfTheNewPath) {
  server.connections.push_back({Data("HTTP/1.1 303 See Other\r\nLocation: /thanks\r\nContent-Length: 0\r\n\r\n")});
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nthanks")});
  Vector<FormField> fields;
  fields.Append(FormField{"a", "1"});
  // The form's headers, the blank line and the form data travel together in the header block.
  EXPECT_EQ(Get("http://h:81/formmail.php", "POST", FormRequestBlock(fields)), 200);
  ASSERT_EQ(server.requests.size(), 2u);
  // Searching backwards from position 0 can match at the start alone, so this checks the beginning
  // of the request.
  EXPECT_EQ(server.requests[0].rfind("POST /formmail.php HTTP/1.1\r\nHost: h:81\r\n", 0), 0u);
  EXPECT_NE(server.requests[0].find("\r\n\r\n--AaB03x\r\n"), std::string::npos);
  // Compared whole, to show that neither the form's headers nor its body are left in the GET. The
  // relative Location keeps the host and its port 81.
  EXPECT_EQ(server.requests[1], "GET /thanks HTTP/1.1\r\nHost: h:81\r\nUser-Agent: Orvane 14.0\r\n\r\n");
  EXPECT_STREQ(answer.url.c_str(), "http://h:81/thanks");
}

TEST_F(HttpClientTest, TemporaryRedirectKeepsThePostAndRefusedKindsAreNotFollowed) {
  server.connections.push_back({Data("HTTP/1.1 307 Moved\r\nLocation: http://other/f\r\nContent-Length: 0\r\n\r\n")});
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
  EXPECT_EQ(Get("http://h/f", "POST", "Content-Length: 1\r\n\r\nx"), 200);
  ASSERT_EQ(server.requests.size(), 2u);
  // The connection goes to port 80 by default, while the Host line below leaves that port out.
  EXPECT_EQ(server.hosts[1], "other:80");
  EXPECT_EQ(server.requests[1].rfind("POST /f HTTP/1.1\r\nHost: other\r\n", 0), 0u);

  refusePermanent = true;
  server.requests.clear();
  server.connections.push_back({Data("HTTP/1.1 301 Moved\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n")});
  // The refused redirect is the answer itself: its status comes back and no second connection is
  // opened.
  EXPECT_EQ(Get("http://h/old"), 301);
  EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(HttpClientTest, AtMostTenRedirectsAreFollowed) {
  for (int i = 0; i < 12; ++i) {
    server.connections.push_back({Data("HTTP/1.1 302 Found\r\nLocation: next\r\nContent-Length: 0\r\n\r\n")});
  }
  EXPECT_EQ(Get("http://h/a/start"), 302);
  // The first request and ten redirects make 11. The eleventh 302 is returned as the result, and
  // one of the twelve scripts is left over.
  EXPECT_EQ(server.requests.size(), 11u);
}

TEST_F(HttpClientTest, FailuresHaveTheirNumbers) {
  server.connections.push_back({Data("SMTP ready\r\n\r\n")});
  EXPECT_EQ(Get("http://h/"), httpresult::kBadStatusLine);

  EXPECT_EQ(Get("http://"), httpresult::kBadUrl);

  server.openResult = httpresult::kResolveFailed;
  EXPECT_EQ(Get("http://nowhere/"), httpresult::kResolveFailed);
  server.openResult = httpresult::kConnectSocketError;
  EXPECT_EQ(Get("http://h/"), httpresult::kConnectSocketError);
  // The connector's socket error has to come through to the answer beside the result code.
  EXPECT_EQ(answer.socketError, 10061);
  server.openResult = 0;

  server.sendFails = true;
  EXPECT_EQ(Get("http://h/"), httpresult::kSendFailed);
  server.sendFails = false;

  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab"),
                                Event{ReceiveOutcome::kError, ""}});
  EXPECT_EQ(Get("http://h/"), httpresult::kSocketError);
}

TEST_F(HttpClientTest, SilenceLongerThanAMinuteTimesOutAndShorterSilenceIsWaitedFor) {
  // Each empty wait stands for one receive slice and a pause. The request's
  // own deadline is set beyond the silence here, so the silence decides.
  deadlineMs = 10 * kHttpDataTimeoutMs;
  const int slicesPerMinute = kHttpDataTimeoutMs / (kHttpReceiveSliceMs + kHttpRetryPauseMs);
  // A budget of N gives N + 1 waits, so this is one slice and pause fewer than fit in the limit.
  // The larger budget further down gives six more than fit.
  waitsPerWait = slicesPerMinute - 2;
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n"), Wait(), Data("ok")});
  EXPECT_EQ(Get("http://h/"), 200);
  EXPECT_EQ(Body(), "ok");
  // Shows that the client pauses between empty receives instead of asking again at once.
  EXPECT_GT(server.pausedMs, 0);

  waitsPerWait = slicesPerMinute + 5;
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n"), Wait(), Data("ok")});
  EXPECT_EQ(Get("http://h/"), httpresult::kTimedOut);
}

// Stops at the first step of the download.
bool StopAtDownload(void*, int32_t, const char* status) { return std::strcmp(status, "Downloading...") != 0; }

TEST_F(HttpClientTest, ProgressCallbackCanStopTheTransfer) {
  progress = &StopAtDownload;
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  // The whole answer is already there in one event, so it is the callback's false, not missing
  // data, that ends the transfer.
  EXPECT_EQ(Get("http://h/"), httpresult::kCancelled);
}

TEST_F(HttpClientTest, EndlessLinesAndBodiesAreCutOff) {
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nX-Long: " + std::string(kHttpMaxLineBytes, 'x'))});
  EXPECT_EQ(Get("http://h/"), httpresult::kSocketError);

  std::deque<Event> endless{Data("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")};
  // Chunk sizes are hexadecimal: 100000 is 1,048,576 bytes, the same as the 0x100000 letters after
  // it.
  const std::string chunk = "100000\r\n" + std::string(0x100000, 'y') + "\r\n";
  // Running up to and including the limit adds one chunk more than fits, so the total passes the
  // limit whether or not it is a multiple of the chunk size.
  for (int64_t sent = 0; sent <= kHttpMaxBodyBytes; sent += 0x100000) endless.push_back(Data(chunk));
  server.connections.push_back(std::move(endless));
  EXPECT_EQ(Get("http://h/"), httpresult::kSocketError);
}

TEST_F(HttpClientTest, AServerThatNeverFallsSilentStillMeetsTheDeadline) {
  // One byte every five seconds: never a silence, so only the deadline ends it.
  server.msPerData = 5000;
  server.bytesPerReceive = 1;
  // The headers are 40 bytes and the body 100, so at one byte per receive the full answer would
  // take 700 seconds.
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'x'))});
  EXPECT_EQ(Get("http://h/"), httpresult::kTimedOut);
  // A receive that starts just before the deadline still adds its full cost, hence the allowance
  // of one.
  EXPECT_LE(server.clockMs, kHttpRequestDeadlineMs + server.msPerData);

  // The deadline is the whole request's: its redirects do not start it anew.
  server = Server();
  server.msPerData = 4000;
  for (int i = 0; i < 12; ++i) {
    server.connections.push_back({Data("HTTP/1.1 302 Found\r\nLocation: next\r\nContent-Length: 0\r\n\r\n")});
  }
  EXPECT_EQ(Get("http://h/a/start"), httpresult::kTimedOut);
  // Eleven requests would mean that the redirect limit had ended the run. They would take at least
  // 44 seconds at 4 seconds an answer, and the deadline has to come first.
  EXPECT_LT(server.requests.size(), 11u);

  // A shorter setting is kept to.
  server = Server();
  deadlineMs = 1000;
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n"), Wait(), Data("ok")});
  waitsPerWait = 100;
  EXPECT_EQ(Get("http://h/"), httpresult::kTimedOut);
  // A wait costs its whole time-out on this clock, so the time-outs the client passes have to
  // respect the time left; the allowance covers one pause.
  EXPECT_LE(server.clockMs, 1000 + kHttpRetryPauseMs);
}

TEST_F(HttpClientTest, TheHeaderBlockHasItsLimits) {
  // Content-Length is added after the numbered headers, so the answer has headers + 1 header
  // lines. That is why one less than the limit passes in the table below and the limit itself
  // fails.
  const auto answerWith = [](int headers, size_t valueBytes) {
    std::string text = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < headers; ++i) text += "X-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
    return text + "Content-Length: 2\r\n\r\nok";
  };
  const struct {
    int headers;  // besides Content-Length
    size_t valueBytes;
    int result;
  } cases[] = {
      {kHttpMaxHeaderLines - 1, 10, 200},
      {kHttpMaxHeaderLines, 10, httpresult::kSocketError},
      {50, 1200, 200},                       // about 61 KiB
      {60, 1200, httpresult::kSocketError},  // about 73 KiB
      {1, kHttpMaxHeaderBlockBytes, httpresult::kSocketError},
  };
  for (const auto& c : cases) {
    // A fresh server for each case, so that nothing left by one case answers the next.
    server = Server();
    server.connections.push_back({Data(answerWith(c.headers, c.valueBytes))});
    EXPECT_EQ(Get("http://h/"), c.result) << c.headers << " headers of " << c.valueBytes;
  }

  // Trailer lines after a chunked body count as header lines.
  std::string trailers;
  // One more than the limit, so the trailers are too many even without the answer's own header
  // line.
  for (int i = 0; i <= kHttpMaxHeaderLines; ++i) trailers += "T: 1\r\n";
  server = Server();
  server.connections.push_back(
      {Data("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n" + trailers)});
  EXPECT_EQ(Get("http://h/"), httpresult::kSocketError);
}

TEST_F(HttpClientTest, BadChunksEndTheTransfer) {
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Each rest follows the common headers. The sizes are hexadecimal, so "10" promises 16 bytes and
  // "short" brings 5: a close and a reset there both count as a reset connection, while silence
  // times out.
  const struct {
    std::deque<Event> rest;
    int result;
  } cases[] = {
      {{Data("zz\r\nok\r\n0\r\n\r\n")}, httpresult::kSocketError},
      {{Data("-2\r\nok\r\n0\r\n\r\n")}, httpresult::kSocketError},
      {{Data("\r\nok\r\n0\r\n\r\n")}, httpresult::kSocketError},
      {{Data("FFFFFFFFFFFFFFFF\r\nok\r\n")}, httpresult::kSocketError},
      // Larger than any body the client keeps: refused before it is read.
      {{Data("7FFFFFFFFFFF\r\nok\r\n"), Wait()}, httpresult::kSocketError},
      {{Data("10\r\nshort")}, httpresult::kConnectionReset},
      {{Data("10\r\nshort"), Reset()}, httpresult::kConnectionReset},
      {{Data("10\r\nshort"), Wait()}, httpresult::kTimedOut},
      {{Data("2\r\nok\r\n" + std::string(kHttpMaxLineBytes + 1, '1'))}, httpresult::kSocketError},
  };
  // Enough repeats for a Wait to outlast the client's patience. In the oversized case this also
  // tells the outcomes apart: a client that began to read the chunk would time out instead of
  // refusing it.
  waitsPerWait = 1000;
  for (const auto& c : cases) {
    server = Server();
    // The table is const and playing a script consumes it, so each run works on a copy.
    std::deque<Event> script = c.rest;
    script.push_front(Data(head));
    server.connections.push_back(std::move(script));
    // The start of the chunk data names the case that failed.
    EXPECT_EQ(Get("http://h/"), c.result) << c.rest.front().data.substr(0, 20);
  }
}

TEST_F(HttpClientTest, HeadStopsAfterTheHeaders) {
  // The announced 100 bytes are never scripted. A client that tried to read them would meet the
  // close instead of returning 200.
  server.connections.push_back({Data("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n")});
  EXPECT_EQ(Get("http://h/", "HEAD"), 200);
  EXPECT_EQ(Body(), "");
}

}  // namespace
}  // namespace tv
