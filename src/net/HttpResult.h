// Result numbers of the HTTP client. A transfer answers with the server's
// status (2xx counts as success) or with one of these, which lie above every
// HTTP status.
#pragma once

namespace tv {

namespace httpresult {
inline constexpr int kSocketError = 1001;  // any other socket failure while waiting for data
inline constexpr int kBadStatusLine = 1002;
inline constexpr int kBadUrl = 1004;              // nothing left after the scheme and slashes
inline constexpr int kConnectSocketError = 1005;  // connecting failed; the socket error is kept
inline constexpr int kCancelled = 1006;           // the progress callback asked to stop
inline constexpr int kTimedOut = 1007;            // more than 60 seconds without data
inline constexpr int kResolveFailed = 1008;
inline constexpr int kConnectFailed = 1009;
inline constexpr int kSendFailed = 1012;
inline constexpr int kConnectionReset = 1014;  // reset before the announced end of the answer
}  // namespace httpresult

inline bool HttpSucceeded(int result) { return result >= 200 && result <= 299; }

}  // namespace tv
