// The HTTP client's connections over WinSock 2.2.
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h:
#include <windows.h>

#include <atomic>

#include "net/HttpConnection.h"
#include "net/HttpResult.h"

namespace tv {

namespace {

// Once per process; the layer stays started until the process ends (a
// worker thread may still be using it while the main thread exits).
bool StartSockets() {
  static std::atomic<int> state{0};  // 0 not yet, 1 started, -1 failed
  int now = state.load();
  if (now != 0) return now > 0;
  WSADATA data;
  const bool started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  int expected = 0;
  if (!state.compare_exchange_strong(expected, started ? 1 : -1) && started) WSACleanup();
  return state.load() > 0;
}

// The longest a connection attempt may take, however much of the request's
// deadline is left.
constexpr int32_t kConnectTimeoutMs = 20000;

timeval Timeval(int32_t ms) { return timeval{ms / 1000, (ms % 1000) * 1000}; }

class SocketConnection : public HttpConnection {
 public:
  explicit SocketConnection(SOCKET s) : socket_(s) {}
  ~SocketConnection() override { closesocket(socket_); }
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  bool Send(const void* data, int32_t length, int32_t timeoutMs) override {
    const char* p = static_cast<const char*>(data);
    const DWORD start = GetTickCount();
    while (length > 0) {
      const int32_t spent = static_cast<int32_t>(GetTickCount() - start);
      if (spent >= timeoutMs) return false;
      fd_set writable;
      FD_ZERO(&writable);
      FD_SET(socket_, &writable);
      timeval wait = Timeval(timeoutMs - spent);
      if (select(0, nullptr, &writable, nullptr, &wait) <= 0) return false;
      const int sent = send(socket_, p, length, 0);
      if (sent == SOCKET_ERROR) {
        if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
        return false;
      }
      p += sent;
      length -= sent;
    }
    return true;
  }

  ReceiveOutcome Receive(void* buffer, int32_t capacity, int32_t timeoutMs, int32_t& received) override {
    received = 0;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    timeval wait = Timeval(timeoutMs);
    const int ready = select(0, &readable, nullptr, nullptr, &wait);
    if (ready == 0) return ReceiveOutcome::kWait;
    if (ready == SOCKET_ERROR) return ReceiveOutcome::kError;
    const int n = recv(socket_, static_cast<char*>(buffer), capacity, 0);
    if (n > 0) {
      received = n;
      return ReceiveOutcome::kData;
    }
    if (n == 0) return ReceiveOutcome::kClosed;
    switch (WSAGetLastError()) {
      case WSAEWOULDBLOCK:
      case WSAETIMEDOUT:
        return ReceiveOutcome::kWait;
      case WSAECONNRESET:
      case WSAECONNABORTED:
        return ReceiveOutcome::kReset;
      default:
        return ReceiveOutcome::kError;
    }
  }

  void Pause(int32_t ms) override { Sleep(static_cast<DWORD>(ms)); }

 private:
  SOCKET socket_;
};

// Connects without blocking, so that an unreachable host costs the time-out
// and not the system's much longer one. 0 or a result number.
int ConnectWithTimeout(SOCKET s, const sockaddr* address, int length, int32_t timeoutMs, int& socketError) {
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  if (connect(s, address, length) == 0) return 0;
  socketError = WSAGetLastError();
  if (socketError != WSAEWOULDBLOCK) return httpresult::kConnectSocketError;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval wait = Timeval(timeoutMs < kConnectTimeoutMs ? timeoutMs : kConnectTimeoutMs);
  const int ready = select(0, nullptr, &writable, &failed, &wait);
  if (ready <= 0) return httpresult::kConnectFailed;
  if (FD_ISSET(s, &failed)) {
    int error = 0;
    int size = sizeof(error);
    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    socketError = error;
    return httpresult::kConnectSocketError;
  }
  socketError = 0;
  return 0;
}

class SystemSocketConnector : public HttpConnector {
 public:
  int Open(const String& host, uint16_t port, bool secure, int32_t timeoutMs, std::unique_ptr<HttpConnection>& out,
           int& socketError) override {
    socketError = 0;
    if (!StartSockets()) return httpresult::kConnectFailed;
    // The secure mode needs a TLS layer the engine does not carry; an
    // "https:" address is answered by the system's internet functions or
    // not at all.
    if (secure) return httpresult::kConnectFailed;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    char service[8];
    wsprintfA(service, "%u", static_cast<unsigned>(port));
    if (getaddrinfo(host.c_str(), service, &hints, &found) != 0 || !found) return httpresult::kResolveFailed;
    int result = httpresult::kConnectFailed;
    for (addrinfo* a = found; a; a = a->ai_next) {
      SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (s == INVALID_SOCKET) continue;
      result = ConnectWithTimeout(s, a->ai_addr, static_cast<int>(a->ai_addrlen), timeoutMs, socketError);
      if (result == 0) {
        out = std::make_unique<SocketConnection>(s);
        break;
      }
      closesocket(s);
    }
    freeaddrinfo(found);
    return result;
  }
  // The tick count: the C++ library's steady clock would bring a thread
  // library into the engine for one call.
  int64_t NowMs() override { return static_cast<int64_t>(GetTickCount64()); }
};

}  // namespace

HttpConnector* SocketConnector() {
  static SystemSocketConnector connector;
  return &connector;
}

}  // namespace tv
