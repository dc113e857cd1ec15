// The fields "Inform Us" posts.
#include <gtest/gtest.h>

#include <string>

#include "crash/CrashMail.h"

namespace tv {
namespace {

// Builds from pointer and length, so a NUL inside the text would be compared too instead of ending
// it early.
std::string Text(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }

// The extra header is trimmed at both ends and closed with one CRLF, whether or not it came with
// one. Each line carries its own CRLF, so an absent part leaves no blank line and two empty inputs
// give an empty string.
TEST(CrashMailTest, HeadersHoldTheExtraHeaderAndTheAddressLinesOnlyWithAnAddress) {
  EXPECT_EQ(Text(CrashMailHeaders("  X-Pelloride-Internal: 2 \r\n", "")), "X-Pelloride-Internal: 2\r\n");
  EXPECT_EQ(Text(CrashMailHeaders("X-Pelloride-Internal: 2", "me@example.org")),
            "X-Pelloride-Internal: 2\r\nX-Exception-Email: me@example.org\r\nReply-To: me@example.org\r\n");
  EXPECT_EQ(Text(CrashMailHeaders("", "me@example.org")),
            "X-Exception-Email: me@example.org\r\nReply-To: me@example.org\r\n");
  EXPECT_EQ(Text(CrashMailHeaders("", "")), "");
}

// Only the CR and LF are dropped. The rest of the input runs on in the same value, so the result
// still has exactly two header lines.
TEST(CrashMailTest, AnAddressCannotAddHeaderLinesOfItsOwn) {
  EXPECT_EQ(
      Text(CrashMailHeaders("", "me@example.org\r\nBcc: all@example.org")),
      "X-Exception-Email: me@example.orgBcc: all@example.org\r\nReply-To: me@example.orgBcc: all@example.org\r\n");
}

TEST(CrashMailTest, BodySubjectAndTheFieldsInOrder) {
  CrashUserInput input;
  // With neither address nor comments the body is the bare report, without empty labels.
  EXPECT_EQ(Text(CrashMailBody("REPORT", input)), "REPORT");
  input.email = "me@example.org";
  input.comments = "clicked Next\r\ntwice";
  EXPECT_EQ(Text(CrashMailBody("REPORT", input)),
            "REPORT\r\nEmail: me@example.org\r\n\r\nComments:\r\nclicked Next\r\ntwice");
  // The subject keeps what follows the last backslash; a bare file name passes through unchanged.
  EXPECT_EQ(Text(CrashMailSubject("C:\\Users\\me\\Downloads\\setup.exe")), "Exception - Installer 31.0.1: setup.exe");
  EXPECT_EQ(Text(CrashMailSubject("setup.exe")), "Exception - Installer 31.0.1: setup.exe");

  CrashReportSettings settings;
  const Vector<FormField> fields = CrashMailFields(settings, "REPORT", "C:\\x\\setup.exe", input);
  ASSERT_EQ(fields.Count(), 4);
  EXPECT_EQ(Text(fields[0].name), "from");
  EXPECT_EQ(Text(fields[0].value), kCrashSenderAddress);
  EXPECT_EQ(Text(fields[1].name), "body");
  EXPECT_EQ(Text(fields[2].name), "subject");
  EXPECT_EQ(Text(fields[3].name), "headers");
  // The first line comes from the default extraMailHeader of CrashReportSettings, so changing that
  // default changes this value too.
  EXPECT_EQ(Text(fields[3].value),
            "X-Pelloride-Internal: 2\r\nX-Exception-Email: me@example.org\r\nReply-To: me@example.org\r\n");
}

TEST(CrashMailTest, DefaultSettings) {
  const CrashReportSettings settings;
  EXPECT_EQ(Text(settings.recipientName), "Pelloride");
  EXPECT_EQ(Text(settings.extraMailHeader), "X-Pelloride-Internal: 2");
  EXPECT_EQ(Text(settings.edition), "Standard Edition");
  EXPECT_TRUE(settings.productVersion.IsEmpty());
  EXPECT_TRUE(settings.reportUrl.EndsWith("/formmail.php"));
}

}  // namespace
}  // namespace tv
