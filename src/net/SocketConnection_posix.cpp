// The HTTP client's connections over the host's BSD sockets, so that the
// client's time limits are checked against a real server in the host tests.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "net/HttpConnection.h"
#include "net/HttpResult.h"

namespace tv {

namespace {

// The longest a connection attempt may take, however much of the request's
// deadline is left.
constexpr int32_t kConnectTimeoutMs = 20000;

// The socket is ready for `events` within timeoutMs: 1, 0 on time-out, -1 on
// error.
int WaitFor(int socket, short events, int32_t timeoutMs) {
  pollfd entry{socket, events, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeoutMs);
    // A signal that interrupts the wait says nothing about the socket, so poll is called again.
    if (ready < 0 && errno == EINTR) continue;
    // poll also reports a failed or hung-up socket as ready; the caller's next call on the socket
    // brings out the actual error.
    return ready;
  }
}

// One connected socket, owned by the object and closed with it; a copy would close the same
// descriptor twice, so copying is ruled out. The descriptor arrives in non-blocking mode from
// ConnectWithTimeout, and the waiting is done in poll, where it can be limited.
class SocketConnection : public HttpConnection {
 public:
  explicit SocketConnection(int s) : socket_(s) {}
  ~SocketConnection() override { close(socket_); }
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  bool Send(const void* data, int32_t length, int32_t timeoutMs) override {
    const char* p = static_cast<const char*>(data);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (length > 0) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      // The nanosecond part may be negative and still come out right: from 1.9 s to 2.1 s is 1000
      // - 800 = 200 ms.
      const int64_t spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
      if (spent >= timeoutMs) return false;
      // Partial sends share one time limit: with 5000 ms allowed and 1200 spent, this wait gets
      // 3800.
      if (WaitFor(socket_, POLLOUT, static_cast<int32_t>(timeoutMs - spent)) <= 0) return false;
      // Without MSG_NOSIGNAL, sending to a connection the server has closed would raise SIGPIPE,
      // which by default ends the process.
      const ssize_t sent = send(socket_, p, static_cast<size_t>(length), MSG_NOSIGNAL);
      if (sent < 0) {
        // Nothing was sent, but the connection still stands; going round again also checks the
        // time limit.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        return false;
      }
      p += sent;
      length -= static_cast<int32_t>(sent);
    }
    return true;
  }

  ReceiveOutcome Receive(void* buffer, int32_t capacity, int32_t timeoutMs, int32_t& received) override {
    received = 0;
    const int ready = WaitFor(socket_, POLLIN, timeoutMs);
    if (ready == 0) return ReceiveOutcome::kWait;
    if (ready < 0) return ReceiveOutcome::kError;
    const ssize_t n = recv(socket_, buffer, static_cast<size_t>(capacity), 0);
    if (n > 0) {
      received = static_cast<int32_t>(n);
      return ReceiveOutcome::kData;
    }
    // Zero bytes from a stream socket mean the server has ended its side, provided `capacity` is
    // above 0.
    if (n == 0) return ReceiveOutcome::kClosed;
    switch (errno) {
      case EAGAIN:
      case EINTR:
      case ETIMEDOUT:
        // Reported as a wait, so that the client's reader tries again until its own limits run
        // out.
        return ReceiveOutcome::kWait;
      case ECONNRESET:
      case ECONNABORTED:
        return ReceiveOutcome::kReset;
      default:
        return ReceiveOutcome::kError;
    }
  }

  void Pause(int32_t ms) override {
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep writes the time still left back into `pause`, so an interrupted sleep goes on with
    // the remainder only.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
  }

 private:
  int socket_;
};

// Connects without blocking, so that an unreachable host costs the time-out
// and not the system's much longer one. 0 or a result number.
int ConnectWithTimeout(int s, const sockaddr* address, socklen_t length, int32_t timeoutMs, int& socketError) {
  // The socket stays in this mode after connecting; otherwise a large send could block past the
  // limit Send was given.
  fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK);
  if (connect(s, address, length) == 0) return 0;
  socketError = errno;
  // EINPROGRESS is the normal start of a non-blocking connect; another error means the attempt has
  // already failed.
  if (socketError != EINPROGRESS) return httpresult::kConnectSocketError;
  // The smaller limit counts: 30000 ms left waits 20000, 5000 ms left waits 5000.
  if (WaitFor(s, POLLOUT, timeoutMs < kConnectTimeoutMs ? timeoutMs : kConnectTimeoutMs) <= 0) {
    return httpresult::kConnectFailed;
  }
  int error = 0;
  socklen_t size = sizeof(error);
  // Becoming writable only says that the attempt is over; SO_ERROR tells whether it succeeded.
  getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size);
  socketError = error;
  return error == 0 ? 0 : httpresult::kConnectSocketError;
}

class SystemSocketConnector : public HttpConnector {
 public:
  int Open(const String& host, uint16_t port, bool secure, int32_t timeoutMs, std::unique_ptr<HttpConnection>& out,
           int& socketError) override {
    socketError = 0;
    // As on Windows: no TLS layer of our own.
    if (secure) return httpresult::kConnectFailed;
    addrinfo hints{};
    // Limits the lookup to IPv4 addresses.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    char service[8];
    std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(port));
    if (getaddrinfo(host.c_str(), service, &hints, &found) != 0 || !found) return httpresult::kResolveFailed;
    // Stands when no socket can be created for any address found; otherwise the last attempt
    // decides the result.
    int result = httpresult::kConnectFailed;
    for (addrinfo* a = found; a; a = a->ai_next) {
      const int s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (s < 0) continue;
      result = ConnectWithTimeout(s, a->ai_addr, a->ai_addrlen, timeoutMs, socketError);
      if (result == 0) {
        // From here the connection object owns the descriptor, so the loop must leave before the
        // close below.
        out = std::make_unique<SocketConnection>(s);
        break;
      }
      close(s);
    }
    freeaddrinfo(found);
    return result;
  }
  int64_t NowMs() override {
    timespec now{};
    // The monotonic clock does not jump when the system time is set, which the request's deadline
    // relies on.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
  }
};

}  // namespace

HttpConnector* SocketConnector() {
  // Created on the first call and kept until the program ends, so callers must not delete it. It
  // has no fields, so requests can share it.
  static SystemSocketConnector connector;
  return &connector;
}

}  // namespace tv
