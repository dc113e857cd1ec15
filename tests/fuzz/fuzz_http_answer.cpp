// libFuzzer entry over the HTTP client's reading of an answer: the input is
// what the server sends, handed over in pieces of a size the first byte
// chooses; the second byte chooses the method and how the server ends (close,
// reset, silence). Every connection of the request (its retry and redirects)
// hears the same answer, on a clock that moves with each look at it, so the
// deadline and the silence rule are reached too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "net/HttpClient.h"
#include "net/HttpResult.h"

namespace {

struct Answer {
  const uint8_t* data;
  size_t size;
  size_t piece;
  tv::ReceiveOutcome end;
  int64_t clockMs = 0;
};

class ReplayConnection final : public tv::HttpConnection {
 public:
  explicit ReplayConnection(Answer& answer) : answer_(answer) {}
  bool Send(const void*, int32_t, int32_t) override { return true; }
  tv::ReceiveOutcome Receive(void* buffer, int32_t capacity, int32_t timeoutMs, int32_t& received) override {
    received = 0;
    if (at_ >= answer_.size) {
      if (answer_.end == tv::ReceiveOutcome::kWait) answer_.clockMs += timeoutMs;
      return answer_.end;
    }
    const size_t n = std::min({answer_.piece, answer_.size - at_, static_cast<size_t>(capacity)});
    std::memcpy(buffer, answer_.data + at_, n);
    at_ += n;
    received = static_cast<int32_t>(n);
    answer_.clockMs += 1;
    return tv::ReceiveOutcome::kData;
  }
  void Pause(int32_t ms) override { answer_.clockMs += ms; }

 private:
  Answer& answer_;
  size_t at_ = 0;
};

class ReplayConnector final : public tv::HttpConnector {
 public:
  explicit ReplayConnector(Answer& answer) : answer_(answer) {}
  int Open(const tv::String&, uint16_t, bool, int32_t, std::unique_ptr<tv::HttpConnection>& out, int&) override {
    out = std::make_unique<ReplayConnection>(answer_);
    return 0;
  }
  int64_t NowMs() override { return answer_.clockMs; }

 private:
  Answer& answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  constexpr tv::ReceiveOutcome kEnds[] = {tv::ReceiveOutcome::kClosed, tv::ReceiveOutcome::kReset,
                                          tv::ReceiveOutcome::kWait, tv::ReceiveOutcome::kError};
  constexpr const char* kMethods[] = {"GET", "POST", "HEAD", "GET"};
  Answer answer{data + 2, size - 2, size_t{data[0]} + 1, kEnds[data[1] & 3]};
  ReplayConnector connector(answer);
  tv::HttpRequest request;
  request.method = kMethods[(data[1] >> 2) & 3];
  request.url = "http://example.org/a/b";
  request.headerBlock = "Content-Length: 1\r\n\r\nx";
  request.refusePermanentRedirects = (data[1] & 16) != 0;
  request.connector = &connector;
  tv::HttpAnswer result;
  tv::SendHttpRequest(request, result);
  // Whatever the server sends, the client keeps to its limits.
  if (result.body.Length() > tv::kHttpMaxBodyBytes || result.headers.Count() > tv::kHttpMaxHeaderLines) {
    __builtin_trap();
  }
  // Nor does it wait past its deadline by more than one look for data.
  if (answer.clockMs > request.deadlineMs + tv::kHttpReceiveSliceMs + tv::kHttpRetryPauseMs) __builtin_trap();
  return 0;
}
