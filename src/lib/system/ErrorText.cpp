// The portable half of the error texts.
#include "lib/system/ErrorText.h"

#include "lib/system/ErrorCodes.h"

namespace tv {

// For example 0x80070005 has the top half 0x8007 and becomes 5, while 0x80004005 fails the
// comparison and comes back unchanged.
uint32_t ReduceErrorCode(uint32_t code) { return (code & 0xFFFF0000u) == 0x80070000u ? (code & 0xFFFFu) : code; }

const char* FixedErrorText(uint32_t code) {
  switch (code) {
    case 0:
      return "";
    case sys::kCrashInStep:
      return "Unknown";
    case sys::kInvalidPassword:
      return "Incorrect password.";
    default:
      return nullptr;
  }
}

}  // namespace tv
