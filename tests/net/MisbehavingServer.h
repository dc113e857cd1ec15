// A server on 127.0.0.1 that answers every connection with a script of its
// own: it reads the request head, then the script sends, drips, stalls or
// resets as a hostile or broken server would. Built on the host's sockets and
// on WinSock alike, so the client's limits are checked on both.
#pragma once

#ifndef _WIN32
#include <sys/select.h>
#endif

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/LoopbackListener.h"

namespace tvtest {

// The server's side of one connection, as the script sees it.
class Peer {
 public:
  Peer(SocketHandle s, const std::atomic<bool>& stopping) : socket_(s), stopping_(stopping) {}

  // False once the client has gone or the server is stopping.
  bool Send(const std::string& bytes) {
    if (stopping_) return false;
    return send(socket_, bytes.data(), static_cast<int>(bytes.size()), kSendFlags) == static_cast<int>(bytes.size());
  }
  // Waits, but not past the server's end.
  void Wait(int ms) {
    for (int waited = 0; waited < ms && !stopping_; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Sends each byte after the pause, until the client goes.
  void Drip(const std::string& bytes, int pauseMs) {
    for (char c : bytes) {
      if (ClientGone() || !Send(std::string(1, c))) return;
      Wait(pauseMs);
    }
  }
  // Holds the connection open without a word until the client goes.
  void Stall() {
    while (!stopping_ && !ClientGone()) Wait(50);
  }
  // The client closed its side (or reset it).
  bool ClientGone() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    timeval now{0, 0};
    if (select(static_cast<int>(socket_) + 1, &readable, nullptr, nullptr, &now) <= 0) return false;
    char c;
    return recv(socket_, &c, 1, MSG_PEEK) <= 0;
  }
  // Ends the connection with a reset instead of an orderly close.
  void Reset() {
    linger hard{1, 0};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof(hard));
    reset_ = true;
  }
  bool WasReset() const { return reset_; }

  std::string ReadHead() {
    std::string text;
    char buffer[1024];
    while (text.find("\r\n\r\n") == std::string::npos) {
      const int n = static_cast<int>(recv(socket_, buffer, sizeof(buffer), 0));
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  SocketHandle socket_;
  const std::atomic<bool>& stopping_;
  bool reset_ = false;
};

class MisbehavingServer {
 public:
  using Script = std::function<void(Peer&)>;

  explicit MisbehavingServer(Script script) : script_(std::move(script)) {
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    listener_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Loop(); });
  }
  ~MisbehavingServer() {
    stopping_ = true;
    // Unblocks the accept.
#ifdef _WIN32
    closesocket(listener_);
#else
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
#endif
    thread_.join();
#ifdef _WIN32
    WSACleanup();
#endif
  }
  MisbehavingServer(const MisbehavingServer&) = delete;
  MisbehavingServer& operator=(const MisbehavingServer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Connections() const { return connections_; }

 private:
  void Loop() {
    while (!stopping_) {
      const SocketHandle client = accept(listener_, nullptr, nullptr);
      if (client == kNoSocket) return;
      ++connections_;
      Peer peer(client, stopping_);
      peer.ReadHead();
      script_(peer);
      CloseSocket(client);
    }
  }

  Script script_;
  SocketHandle listener_ = kNoSocket;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace tvtest
