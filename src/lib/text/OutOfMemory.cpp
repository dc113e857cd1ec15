// The "Out Of Memory" report.
#include <cstdint>
#include <cstring>

#include "lib/text/Fatal.h"
#include "lib/text/FormatInto.h"
#include "lib/text/Memory.h"

namespace tv {
namespace {

const char* g_advice = "Make sure the hard drive is not full.";

constexpr int32_t kStackWords = 80;

// The marker words lead the dump so that a reader finds where it starts; the
// words after them are whatever lies above on the stack (the callers' frames),
// which is always mapped. The sanitizer would call that an overflow of the
// marker array, so it does not watch this function.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((noinline, no_sanitize_address))
#endif
void CaptureStack(uint32_t* words) {
  volatile uint32_t markers[2];
  markers[0] = 0x11223344;
  markers[1] = 0x55667788;
  auto at = reinterpret_cast<uintptr_t>(&markers[0]);
  for (int32_t i = 0; i < kStackWords; ++i) {
    words[i] = *reinterpret_cast<const volatile uint32_t*>(at + uintptr_t(i) * 4);
  }
}

}  // namespace

void SetOutOfMemoryAdvice(const char* advice) {
  if (advice) g_advice = advice;
}

const char* OutOfMemoryAdvice() { return g_advice; }

int32_t FormatOutOfMemoryReport(char* buffer, size_t bufferSize, size_t requested, const uint32_t* words,
                                int32_t count) {
  if (!buffer || bufferSize == 0) return 0;
  int n = FormatInto(buffer, bufferSize,
                     "%s.\r\nAdvice: %s\r\nRequested size = %zu (0x%08zX)\r\n\r\nStack contents:", "Out Of Memory",
                     g_advice, requested, requested);
  size_t used = n < 0 ? 0 : (size_t(n) < bufferSize ? size_t(n) : bufferSize - 1);
  for (int32_t i = 0; i < count && used + 1 < bufferSize; ++i) {
    int m = FormatInto(buffer + used, bufferSize - used, "%c%08X", (i % 8 == 0) ? '\r' : ' ',
                       static_cast<unsigned>(words[i]));
    if (m < 0) break;
    used = (used + size_t(m) < bufferSize) ? used + size_t(m) : bufferSize - 1;
  }
  return static_cast<int32_t>(used);
}

void ReportOutOfMemory(size_t requested) {
  uint32_t words[kStackWords];
  CaptureStack(words);
  char report[2048];
  FormatOutOfMemoryReport(report, sizeof report, requested, words, kStackWords);
  FatalExit("%s", report);
}

}  // namespace tv
