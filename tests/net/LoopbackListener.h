// The sockets of the test servers, on the host's sockets and on WinSock alike:
// one name for a socket and its calls, and a listener on 127.0.0.1 at a port
// the system picks, so that parallel test runs never meet on a port.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tvtest {

#ifdef _WIN32
using SocketHandle = SOCKET;
inline constexpr SocketHandle kNoSocket = INVALID_SOCKET;
inline void CloseSocket(SocketHandle s) { closesocket(s); }
inline constexpr int kSendFlags = 0;
using AddressLength = int;
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
inline void CloseSocket(SocketHandle s) { close(s); }
inline constexpr int kSendFlags = MSG_NOSIGNAL;
using AddressLength = socklen_t;
#endif

// Listens on 127.0.0.1 at a free port, which goes to `port`. On Windows the
// caller has started WinSock.
inline SocketHandle ListenOnLoopback(int& port) {
  const SocketHandle listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  listen(listener, 8);
  AddressLength size = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return listener;
}

}  // namespace tvtest
