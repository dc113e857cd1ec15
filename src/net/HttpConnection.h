// What the HTTP client needs of the socket layer: open a connection to a host
// and port, send bytes, receive bytes, each within a time-out, close, and a
// clock that counts the request's deadline. The system's sockets implement it
// (SocketConnection); tests hand the client scripted connections.
#pragma once

#include <cstdint>
#include <memory>

#include "lib/text/String.h"

namespace tv {

enum class ReceiveOutcome {
  kData,    // `received` bytes arrived
  kClosed,  // the server closed the connection in order
  kWait,    // nothing within the time-out (or "would block")
  kReset,   // the server reset the connection
  kError,   // any other socket error
};

class HttpConnection {
 public:
  virtual ~HttpConnection() = default;
  // All of the bytes within timeoutMs, or false.
  virtual bool Send(const void* data, int32_t length, int32_t timeoutMs) = 0;
  virtual ReceiveOutcome Receive(void* buffer, int32_t capacity, int32_t timeoutMs, int32_t& received) = 0;
  // Lets a moment pass before the next attempt (a socket that would block).
  virtual void Pause(int32_t ms) = 0;
};

class HttpConnector {
 public:
  virtual ~HttpConnector() = default;
  // Connected within timeoutMs: 0 with `out` set, or httpresult::
  // kResolveFailed, kConnectFailed or kConnectSocketError (then
  // `socketError` holds the layer's error).
  virtual int Open(const String& host, uint16_t port, bool secure, int32_t timeoutMs,
                   std::unique_ptr<HttpConnection>& out, int& socketError) = 0;
  // Milliseconds on a clock that only goes forward.
  virtual int64_t NowMs() = 0;
};

// The system's sockets (on Windows started once per process, version 2.2).
HttpConnector* SocketConnector();

}  // namespace tv
