/*
 * Sends one request to a product's notification address from a worker thread, so the caller goes
 * on without its result. The calling thread adds the firewall exception and builds the final
 * address before the thread starts, then hands over a heap-allocated job that the thread frees.
 * The thread tries the system's internet functions first and the HTTP client second. What must be
 * undone or waited for later, the removal function and the thread handle, is left in ExitParts().
 */
#include "net/CompletionNotification.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "batch/PathVariables.h"
#include "batch/PathVariablesSystem.h"
#include "engine/EngineExit.h"
#include "lib/system/CrashGuard.h"
#include "lib/system/Firewall.h"
#include "lib/system/Owned.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/CodePage.h"
#include "net/HttpClient.h"
#include "net/NotificationAddress.h"
#include "net/WorkerThreads.h"

namespace tv {

namespace {

// Empty on failure or when the path doesn't fit: a result of MAX_PATH (260) means it was cut
// short, so 259 characters is the longest accepted.
String OwnFileW() {
  WChar path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path), MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return String();
  return String::Wide(path, static_cast<int32_t>(n));
}

// The exception names the engine's own file, which is the same at the exit
// as when the exception was added.
void RemoveNotificationException() {
  const String programW = OwnFileW();
  if (!programW.IsEmpty() && ConnectFirewall() == firewallresult::kOk) RemoveFirewallProgram(programW);
  DisconnectFirewall();
}

void AddNotificationException() {
  const String programW = OwnFileW();
  if (programW.IsEmpty() || ConnectFirewall() != firewallresult::kOk) return;
  String nameW;
  nameW.AssignW(reinterpret_cast<const WChar*>(kNotificationFirewallName));
  if (AuthorizeFirewallProgram(programW, nameW) != firewallresult::kOk) return;
  // Set only once the exception has been authorized, so a failed attempt leaves no removal behind.
  ExitParts().removeNotificationException = &RemoveNotificationException;
}

// Sole owner of one handle, null allowed. The destructor calls the close function unchecked, so
// that function must be known to exist before a non-null handle is wrapped.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) SystemFunction<SystemFn::kInternetCloseHandle>()(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET Get() const { return handle_; }

 private:
  HINTERNET handle_;
};

bool RequestThroughInternetFunctions(const String& address) {
  auto open = SystemFunction<SystemFn::kInternetOpenW>();
  auto openUrl = SystemFunction<SystemFn::kInternetOpenUrlW>();
  auto setOption = SystemFunction<SystemFn::kInternetSetOptionW>();
  auto read = SystemFunction<SystemFn::kInternetReadFile>();
  if (!open || !openUrl || !setOption || !read || !SystemFunction<SystemFn::kInternetCloseHandle>()) return false;
  InternetHandle session(open(L"Tolvarine Setup", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session.Get()) return false;
  DWORD timeout = kNotificationTimeoutMs;
  // Set on the session before the address is opened, because the request handle inherits its
  // timeouts from there.
  for (DWORD option :
       {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    setOption(session.Get(), option, &timeout, sizeof(timeout));
  }
  const String addressW = ToUtf16(address, kCodePageAnsi);
  // Declared after the session, so it is closed before it.
  InternetHandle request(openUrl(session.Get(), reinterpret_cast<const wchar_t*>(addressW.w_str()), nullptr, 0,
                                 INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0));
  if (!request.Get()) return false;
  // The answer is not used; reading a little lets the request finish
  // before the handle goes.
  char buffer[512];
  DWORD got = 0;
  read(request.Get(), buffer, sizeof(buffer), &got);
  return true;
}

struct NotificationJob {
  String address;
};

DWORD WINAPI NotificationThread(void* parameter) {
  // Owning the job from the first line frees it however the request ends.
  std::unique_ptr<NotificationJob> job(static_cast<NotificationJob*>(parameter));
  const DWORD self = GetCurrentThreadId();
  RegisterWorkerThread(self);
  CallGuarded([&] {
    try {
      RequestNotificationAddress(job->address);
    } catch (...) {
    }
  });
  UnregisterWorkerThread(self);
  return 0;
}

void StartNotification(const std::string& address) {
  AddNotificationException();
  auto job = std::make_unique<NotificationJob>();
  job->address = NotificationRequestAddress(String(address.c_str()), PathVariableValue(PathVariable::kVersion));
  EngineExitParts& parts = ExitParts();
  // One request at a time: an earlier one is let finish first, for as long
  // as the exit would wait for it.
  if (parts.notificationThread) {
    WaitForSingleObject(parts.notificationThread.Get(), kNotificationWaitMs);
    parts.notificationThread.Reset();
  }
  OwnedProcess thread(CreateThread(nullptr, 0, &NotificationThread, job.get(), 0, nullptr));
  if (!thread) return;
  // Released only after CreateThread succeeded; on failure the unique_ptr still frees the job. The
  // thread may already have deleted it by now, so it must not be read here.
  job.release();  // the thread owns it now
  parts.notificationThread = std::move(thread);
}

}  // namespace

bool RequestNotificationAddress(const String& address) {
  if (RequestThroughInternetFunctions(address)) return true;
  if (!SocketsMayRequest(address)) return false;
  HttpRequest request;
  request.url = address;
  HttpAnswer answer;
  const int result = SendHttpRequest(request, answer);
  // Results 1 to 999 count as reached, so 404 gives true, while 0, negatives and 1000 give false.
  return result > 0 && result < 1000;
}

void StartCompletionNotification(const std::string& address) {
  if (address.empty()) return;
  CallGuarded([&] {
    try {
      StartNotification(address);
    } catch (...) {
    }
  });
}

}  // namespace tv
