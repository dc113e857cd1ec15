// The form post's body and header block, the notification's address, and the
// worker-thread registry.
#include <gtest/gtest.h>

#include <string>

#include "net/FormPost.h"
#include "net/NotificationAddress.h"
#include "net/WorkerThreads.h"

namespace tv {
namespace {

// Each field opens with the boundary behind two dashes, and the last line adds two more at its
// end; the header names the boundary without them. The length expected in the block comes from the
// literal body, not from FormBody, so the two functions are checked independently.
TEST(FormPostTest, TwoFieldsMakeTheBoundedBodyAndItsExactLength) {
  Vector<FormField> fields;
  fields.Append(FormField{"a", "1"});
  fields.Append(FormField{"b", "2"});
  const std::string body =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
      "--AaB03x\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n2\r\n"
      "--AaB03x--\r\n";
  EXPECT_EQ(std::string(FormBody(fields).c_str()), body);
  EXPECT_EQ(std::string(FormRequestBlock(fields).c_str()),
            "Content-Type: multipart/form-data; boundary=AaB03x\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body);
}

TEST(FormPostTest, LengthCountsBytesOfEightBitValues) {
  Vector<FormField> fields;
  // The value is 10 bytes: \xE9 counts as one, where a conversion to UTF-8 would make it two.
  fields.Append(FormField{"body", "caf\xE9\r\nline"});
  const String block = FormRequestBlock(fields);
  const String body = FormBody(fields);
  // The blank line in the searched text makes the number match whole: a length with further digits
  // would not be found.
  EXPECT_NE(block.Find(StringPrintf("Content-Length: %d\r\n\r\n", static_cast<int>(body.Length())).c_str()), -1);
}

TEST(NotificationAddressTest, VersionIsReplacedInAnyCaseAndEncoded) {
  // Both spellings of the word give the same text, with the space as %20 and the slash as %2F, so
  // a version cannot add a path or parameter of its own.
  EXPECT_STREQ(NotificationRequestAddress("http://h/n?v=%version%&w=%VERSION%", "1.2 beta/3").c_str(),
               "http://h/n?v=1.2%20beta%2F3&w=1.2%20beta%2F3");
  EXPECT_STREQ(NotificationRequestAddress("http://h/n?v=%Version%", "").c_str(), "http://h/n?v=");
  // A version that itself looks like the word is not expanded again.
  EXPECT_STREQ(NotificationRequestAddress("x%version%", "%version%").c_str(), "x%25version%25");
  // Letters, digits and - _ . ~ stay as they are; the byte E9 is escaped as a single byte, with
  // capital hex digits.
  EXPECT_STREQ(PercentEncoded("a-Z_0.9~\xE9&").c_str(), "a-Z_0.9~%E9%26");
}

TEST(NotificationAddressTest, OnlyHttpAddressesFallBackToTheSockets) {
  EXPECT_TRUE(SocketsMayRequest("http://h/"));
  // Leading blanks and the scheme's case do not matter, as in ParseHttpUrl.
  EXPECT_TRUE(SocketsMayRequest(" HTTPS://h/"));
  EXPECT_FALSE(SocketsMayRequest("ftp://h/"));
  EXPECT_FALSE(SocketsMayRequest("file:///C:/x"));
}

TEST(WorkerThreadsTest, RegisteredThreadsAreKnownUntilUnregistered) {
  EXPECT_FALSE(IsWorkerThread(4242));
  // Stops the test on failure, since the checks below mean nothing without the entry. The id is
  // taken out again at the end, which leaves the registry as it was found.
  ASSERT_TRUE(RegisterWorkerThread(4242));
  EXPECT_TRUE(IsWorkerThread(4242));
  EXPECT_FALSE(IsWorkerThread(4243));
  EXPECT_FALSE(IsWorkerThread(0));
  UnregisterWorkerThread(4242);
  EXPECT_FALSE(IsWorkerThread(4242));
}

}  // namespace
}  // namespace tv
