// The HTTP client and the completion notification's request over the real
// sockets and internet functions of the Wine prefix, against a local server.
#include <gtest/gtest.h>

#include <string>

#include "net/CompletionNotification.h"
#include "net/FormPost.h"
#include "net/HttpClient.h"
#include "net/HttpResult.h"
#include "net/LocalHttpServer_win.h"

namespace tv {
namespace {

TEST(SocketClientTest, GetsAndPostsThroughTheSystemSockets) {
  tvtest::LocalHttpServer server;
  HttpRequest request;
  request.url = server.Url("/hello").c_str();
  HttpAnswer answer;
  EXPECT_EQ(SendHttpRequest(request, answer), 200);
  EXPECT_STREQ(answer.body.c_str(), "ok");

  Vector<FormField> fields;
  fields.Append(FormField{"a", "1"});
  fields.Append(FormField{"b", "2"});
  EXPECT_EQ(PostForm(server.Url("/formmail.php").c_str(), fields), 200);

  const std::vector<std::string> requests = server.WaitForRequests(2);
  ASSERT_EQ(requests.size(), 2u);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  EXPECT_EQ(requests[0], "GET /hello HTTP/1.1\r\n" + host + "User-Agent: Orvane 14.0\r\n\r\n");
  EXPECT_EQ(requests[1], "POST /formmail.php HTTP/1.1\r\n" + host + "User-Agent: Orvane 14.0\r\n" +
                             std::string(FormRequestBlock(fields).c_str()) + "\r\n");
}

TEST(SocketClientTest, UnreachableAndUnknownHosts) {
  // A port nobody listens on: the server was there and is gone.
  int port = 0;
  {
    tvtest::LocalHttpServer gone;
    port = gone.Port();
  }
  HttpRequest request;
  request.url = ("http://127.0.0.1:" + std::to_string(port) + "/").c_str();
  HttpAnswer answer;
  const int refused = SendHttpRequest(request, answer);
  EXPECT_TRUE(refused == httpresult::kConnectSocketError || refused == httpresult::kConnectFailed) << refused;

  request.url = "http://no-such-host.invalid/";
  EXPECT_EQ(SendHttpRequest(request, answer), httpresult::kResolveFailed);
}

TEST(NotificationRequestTest, InternetFunctionsFirstThenTheSocketsForHttpAddresses) {
  tvtest::LocalHttpServer server;
  EXPECT_TRUE(RequestNotificationAddress(server.Url("/done?v=1.0").c_str()));
  // The internet functions cannot read an address without "//"; the
  // library's client can.
  const std::string bare = "http:127.0.0.1:" + std::to_string(server.Port()) + "/fallback";
  EXPECT_TRUE(RequestNotificationAddress(bare.c_str()));
  const std::vector<std::string> requests = server.WaitForRequests(2);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind("GET /done?v=1.0 HTTP/1.1\r\n", 0), 0u) << requests[0];
  EXPECT_EQ(requests[0].find("Orvane"), std::string::npos) << requests[0];
  EXPECT_EQ(requests[1].rfind("GET /fallback HTTP/1.1\r\n", 0), 0u) << requests[1];
  EXPECT_NE(requests[1].find("User-Agent: Orvane 14.0\r\n"), std::string::npos);

  // Not "http": no second try after the internet functions failed.
  EXPECT_FALSE(RequestNotificationAddress("gopher:127.0.0.1/x"));
}

}  // namespace
}  // namespace tv
