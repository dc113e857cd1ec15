// The HTTP client over the system's sockets against servers that misbehave on
// purpose: each request ends within its deadline with the client's number.
// The deadline is set short so the cases take seconds; the bound checked is
// only that the request ended, far above the deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/HttpClient.h"
#include "net/HttpResult.h"
#include "net/MisbehavingServer.h"

namespace tv {
namespace {

// Sent as the deadline of each request here, in milliseconds. The rows that expect kTimedOut need
// it to run out; the others must end for the reason their script gives, not because time passed.
constexpr int32_t kShortDeadlineMs = 1500;
// More than thirteen times the deadline, so a slow machine does not fail a row. It is compared
// only once SendHttpRequest has returned.
constexpr auto kEndedWithin = std::chrono::seconds(20);

struct MisbehaviourCase {
  const char* name;
  tvtest::MisbehavingServer::Script script;
  int result;
};

// Ends only when the client has hung up or a send fails, so a script that calls this finishes
// because the client gave up, not because the data ran out.
void SendEndlessly(tvtest::Peer& peer, const std::string& piece) {
  while (!peer.ClientGone() && peer.Send(piece)) {
  }
}

TEST(HttpDeadlineTest, MisbehavingServersCannotHoldTheClient) {
  // The scripts that capture by reference use these two strings while a server runs, so both must
  // outlive the loop below. This one announces 100 bytes: the dripping row has all 100 to give,
  // the reset row stops after 10.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const MisbehaviourCase cases[] = {
      {"drips the body", [&](tvtest::Peer& p) { p.Drip(head + std::string(100, 'x'), 200); }, httpresult::kTimedOut},
      {"drips the status line", [](tvtest::Peer& p) { p.Drip("HTTP/1.1 200 OK\r\n\r\n", 400); }, httpresult::kTimedOut},
      {"sends headers without end",
       [](tvtest::Peer& p) {
         // No blank line ever ends the headers. The flood must end in kSocketError, unlike the
         // open header line below, where silence ends in kTimedOut.
         p.Send("HTTP/1.1 200 OK\r\n");
         SendEndlessly(p, "X-Filler: 0123456789\r\n");
       },
       httpresult::kSocketError},
      {"leaves a header line open",
       [](tvtest::Peer& p) {
         p.Send("HTTP/1.1 200 OK\r\nX-Open: no end");
         p.Stall();
       },
       httpresult::kTimedOut},
      {"sends one endless header line",
       [](tvtest::Peer& p) {
         p.Send("HTTP/1.1 200 OK\r\nX-Long: ");
         SendEndlessly(p, std::string(1024, 'a'));
       },
       httpresult::kSocketError},
      {"sends a chunk size that is no number",
       [&](tvtest::Peer& p) {
         // The stall afterwards tells the two outcomes apart: a client that waited for more after
         // the bad size would report kTimedOut instead.
         p.Send(chunked + "zz\r\nok\r\n0\r\n\r\n");
         p.Stall();
       },
       httpresult::kSocketError},
      {"sends a chunk size beyond any body",
       [&](tvtest::Peer& p) {
         // Unlike "zz" this is valid hexadecimal, so it is the size itself that has to be refused,
         // while data keeps coming.
         p.Send(chunked + "7FFFFFFFFFFFFFF\r\n");
         SendEndlessly(p, std::string(1024, 'b'));
       },
       httpresult::kSocketError},
      {"sends less of a chunk than announced",
       [&](tvtest::Peer& p) {
         // Chunk sizes are hexadecimal: 10 announces 16 bytes and "short" gives 5, so the client
         // waits for 11 more until the deadline.
         p.Send(chunked + "10\r\nshort");
         p.Stall();
       },
       httpresult::kTimedOut},
      {"resets in the middle of the body",
       [&](tvtest::Peer& p) {
         p.Send(head + "only ten b");
         // Gives the client time to read the ten bytes, since a reset can discard data that is
         // still unread.
         p.Wait(200);
         p.Reset();
       },
       httpresult::kConnectionReset},
  };
  for (const MisbehaviourCase& c : cases) {
    // A fresh server for each row, so Connections() counts this row's request alone.
    tvtest::MisbehavingServer server(c.script);
    HttpRequest request;
    request.url = server.Url("/x").c_str();
    request.deadlineMs = kShortDeadlineMs;
    HttpAnswer answer;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendHttpRequest(request, answer), c.result) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, kEndedWithin) << c.name;
    // A 500 would be asked again; none of these is.
    EXPECT_EQ(server.Connections(), 1) << c.name;
  }
}

TEST(HttpDeadlineTest, AWellBehavedServerIsReadWhole) {
  tvtest::MisbehavingServer server([](tvtest::Peer& p) {
    // The pause splits the body between two chunks, so the client must keep reading after "Wiki".
    // The 100 ms stay far below the deadline, and the chunk of size 0 ends the body.
    p.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n");
    p.Wait(100);
    p.Send("5\r\npedia\r\n0\r\n\r\n");
  });
  HttpRequest request;
  request.url = server.Url("/").c_str();
  request.deadlineMs = kShortDeadlineMs;
  HttpAnswer answer;
  EXPECT_EQ(SendHttpRequest(request, answer), 200);
  EXPECT_STREQ(answer.body.c_str(), "Wikipedia");
}

}  // namespace
}  // namespace tv
