// A one-connection-at-a-time HTTP server on 127.0.0.1 for the Wine tests:
// it keeps every request it receives whole (head and Content-Length body)
// and answers each with a fixed reply. Windows builds of the tests only.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h:
#include <windows.h>

#include <string>
#include <vector>

#include "lib/system/Owned.h"
#include "net/LoopbackListener.h"

namespace tvtest {

class LocalHttpServer {
 public:
  explicit LocalHttpServer(std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok")
      : reply_(std::move(reply)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    InitializeCriticalSection(&lock_);
    listener_ = ListenOnLoopback(port_);
    thread_.Reset(CreateThread(nullptr, 0, &Serve, this, 0, nullptr));
  }
  ~LocalHttpServer() {
    stopping_ = true;
    closesocket(listener_);
    WaitForSingleObject(thread_.Get(), 5000);
    thread_.Reset();
    DeleteCriticalSection(&lock_);
    WSACleanup();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::vector<std::string> Requests() {
    EnterCriticalSection(&lock_);
    std::vector<std::string> copy = requests_;
    LeaveCriticalSection(&lock_);
    return copy;
  }
  // Waits (up to the time-out) until `count` requests arrived.
  std::vector<std::string> WaitForRequests(size_t count, DWORD timeoutMs = 30000) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
      if (Requests().size() >= count) break;
      Sleep(50);
    }
    return Requests();
  }

 private:
  static DWORD WINAPI Serve(void* self) {
    static_cast<LocalHttpServer*>(self)->Loop();
    return 0;
  }

  void Loop() {
    while (!stopping_) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      // Kept before the reply goes out: a client that ends right after the
      // answer finds its request recorded.
      std::string request = ReadRequest(client);
      EnterCriticalSection(&lock_);
      requests_.push_back(std::move(request));
      LeaveCriticalSection(&lock_);
      send(client, reply_.data(), static_cast<int>(reply_.size()), 0);
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }

  static std::string ReadRequest(SOCKET client) {
    std::string text;
    char buffer[4096];
    size_t wanted = std::string::npos;
    for (;;) {
      const size_t head = text.find("\r\n\r\n");
      if (head != std::string::npos && wanted == std::string::npos) {
        wanted = head + 4;
        std::string lower = text.substr(0, head);
        for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        const size_t length = lower.find("content-length:");
        if (length != std::string::npos) wanted += std::stoul(lower.substr(length + 15));
      }
      if (wanted != std::string::npos && text.size() >= wanted) break;
      const int n = recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

  std::string reply_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  tv::OwnedProcess thread_;  // a thread
  volatile bool stopping_ = false;
  CRITICAL_SECTION lock_;
  std::vector<std::string> requests_;
};

}  // namespace tvtest
