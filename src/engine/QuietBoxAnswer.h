// The answer a message box gets in quiet mode, where nobody is there to click:
// OK for a notice, and for every question the answer that ends or declines
// (Cancel, No, Abort), which is also what automatic mode takes wherever it
// still asks. Pure: the box's type word in, the button's id out.
#pragma once

#include <cstdint>
#include <string_view>

namespace tv {

// The button ids and type words of the system's message boxes (stable values).
namespace boxanswer {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kAbort = 3;
inline constexpr int kRetry = 4;
inline constexpr int kIgnore = 5;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
inline constexpr int kTryAgain = 10;
inline constexpr int kContinue = 11;
}  // namespace boxanswer

struct QuietAnswer {
  int button = boxanswer::kOk;
  // The box asked something and the answer declines it.
  bool declines = false;
};

QuietAnswer QuietBoxAnswer(uint32_t boxType);

// "OK", "Cancel", "No"... for the log.
std::string_view BoxButtonName(int button);

}  // namespace tv
