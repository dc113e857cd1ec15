// The address rules and the message text of the HTTP client.
#include <gtest/gtest.h>

#include "net/HttpMessage.h"
#include "net/HttpResult.h"
#include "net/HttpUrl.h"

namespace tv {
namespace {

// One address and what ParseHttpUrl must make of it. With a result other than 0 the remaining
// fields are only fillers and are not compared.
struct UrlCase {
  const char* url;
  int result;
  const char* host;
  uint16_t port;
  const char* path;
  bool secure;
};

TEST(HttpUrlTest, SplitsHostPortAndPath) {
  // The number of slashes after the scheme does not matter: none, two and three all lead to the
  // host. Without a scheme the address counts as http, and without a port it gets 80, or 443 for
  // https. A port of 70000 is refused because it does not fit 16 bits, whose largest value is
  // 65535.
  const UrlCase cases[] = {
      {"http://example.org/formmail.php", 0, "example.org", 80, "/formmail.php", false},
      {"  HTTPS://secure.example.org/a/b?c=1  ", 0, "secure.example.org", 443, "/a/b?c=1", true},
      {"example.org", 0, "example.org", 80, "/", false},
      {"http:example.org:8080", 0, "example.org", 8080, "/", false},
      {"http:///127.0.0.1:5000/done", 0, "127.0.0.1", 5000, "/done", false},
      {"https://h:99/x", 0, "h", 99, "/x", true},
      {"http://", httpresult::kBadUrl, "", 80, "/", false},
      {"   ", httpresult::kBadUrl, "", 80, "/", false},
      {"http://host:port/x", httpresult::kBadUrl, "", 80, "/", false},
      {"http://host:70000/x", httpresult::kBadUrl, "", 80, "/", false},
      {"http://:80/x", httpresult::kBadUrl, "", 80, "/", false},
  };
  for (const UrlCase& c : cases) {
    HttpUrl url;
    EXPECT_EQ(ParseHttpUrl(c.url, url), c.result) << c.url;
    // What a refused address leaves in url is not part of the contract checked here.
    if (c.result != 0) continue;
    EXPECT_STREQ(url.host.c_str(), c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_STREQ(url.path.c_str(), c.path) << c.url;
    EXPECT_EQ(url.secure, c.secure) << c.url;
  }
}

TEST(HttpUrlTest, RedirectTargets) {
  // A leading slash replaces the whole path and keeps scheme, host and port, so :81 survives. A
  // bare name replaces only what follows the last slash of the current path. "b.org/other" comes
  // back unchanged; ParseHttpUrl then reads its first part as the host.
  const struct {
    const char* current;
    const char* location;
    const char* target;
  } cases[] = {
      {"http://a.org:81/x/y.php", "/z/w", "http://a.org:81/z/w"},
      {"https://a.org/x/y.php", "/z", "https://a.org/z"},
      {"http://a.org/x/y.php", "http://b.org/other", "http://b.org/other"},
      {"http://a.org/x/y.php", "b.org/other", "b.org/other"},
      {"http://a.org/x/y.php", "next.php", "http://a.org/x/next.php"},
      {"http://a.org", "next.php", "http://a.org/next.php"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(RedirectTarget(c.current, c.location).c_str(), c.target) << c.current << " + " << c.location;
  }
}

TEST(HttpMessageTest, RequestTextAddsTheUserAgentUnlessTheCallerGivesOne) {
  EXPECT_STREQ(HttpRequestText("GET", "/p", "h.org", "").c_str(),
               "GET /p HTTP/1.1\r\nHost: h.org\r\nUser-Agent: Orvane 14.0\r\n\r\n");
  // The caller's header lines bring their own line ends; only the blank line is added after them.
  // A User-Agent among them takes the place of the default one, so the header is not sent twice.
  EXPECT_STREQ(HttpRequestText("POST", "/f", "h:81", "User-Agent: Mine\r\nX: 1\r\n").c_str(),
               "POST /f HTTP/1.1\r\nHost: h:81\r\nUser-Agent: Mine\r\nX: 1\r\n\r\n");
}

TEST(HttpMessageTest, StatusLinesHeadersAndChunkSizes) {
  EXPECT_EQ(HttpStatusOfLine("HTTP/1.1 200 OK"), 200);
  // The reason phrase may be missing, but the number may not.
  EXPECT_EQ(HttpStatusOfLine("HTTP/1.0 404"), 404);
  EXPECT_EQ(HttpStatusOfLine("HTTP/1.1"), -1);
  EXPECT_EQ(HttpStatusOfLine("HTTP/1.1 OK"), -1);

  HttpHeader header;
  ASSERT_TRUE(ParseHttpHeaderLine("Content-Type:  text/html; charset=UTF-8 ", header));
  // Names come out in lower case, so they can be compared directly; the value keeps its case and
  // loses only the blanks around it.
  EXPECT_STREQ(header.name.c_str(), "content-type");
  EXPECT_STREQ(header.value.c_str(), "text/html; charset=UTF-8");
  // Only the first colon separates name and value. The header object is used again, so the old
  // value must be replaced, not added to.
  ASSERT_TRUE(ParseHttpHeaderLine("Location: http://a/b:c", header));
  EXPECT_STREQ(header.value.c_str(), "http://a/b:c");
  EXPECT_FALSE(ParseHttpHeaderLine("no colon here", header));

  // Hexadecimal: 1 * 16 + 10 = 26. Anything from the semicolon on is an extension and is skipped.
  EXPECT_EQ(HttpChunkSize("1A"), 26);
  EXPECT_EQ(HttpChunkSize("ff;name=value"), 255);
  EXPECT_EQ(HttpChunkSize("0"), 0);
  // Failure is -1 because 0 is a real size, the one that ends a chunked body.
  EXPECT_EQ(HttpChunkSize(""), -1);
  EXPECT_EQ(HttpChunkSize("zz"), -1);
  // 17 hex digits need more than 64 bits, so the size is refused instead of wrapping to a smaller
  // one.
  EXPECT_EQ(HttpChunkSize("1234567890ABCDEF0"), -1);

  // Both parts are needed: a text type and the utf-8 charset.
  EXPECT_TRUE(IsUtf8TextType("text/plain; charset=utf-8"));
  EXPECT_FALSE(IsUtf8TextType("text/plain; charset=iso-8859-1"));
  EXPECT_FALSE(IsUtf8TextType("application/json; charset=utf-8"));

  EXPECT_EQ(RedirectKindOfStatus(301), RedirectKind::kPermanent);
  EXPECT_EQ(RedirectKindOfStatus(308), RedirectKind::kPermanent);
  EXPECT_EQ(RedirectKindOfStatus(302), RedirectKind::kTemporary);
  EXPECT_EQ(RedirectKindOfStatus(307), RedirectKind::kTemporary);
  EXPECT_EQ(RedirectKindOfStatus(303), RedirectKind::kSeeOther);
  // In the 3xx range, but 304 means "not modified" and names no new address to follow.
  EXPECT_EQ(RedirectKindOfStatus(304), RedirectKind::kNone);
}

}  // namespace
}  // namespace tv
