/*
 * Picks the button a box gets when nobody is there to click, and names buttons for the run log.
 * ShowMessageBoxWithLook uses both in quiet mode, noting a declined question when the answer
 * declines, and only the naming after a real box.
 */
#include "engine/QuietBoxAnswer.h"

namespace tv {

namespace {

// The low four bits of the type word choose the buttons.
constexpr uint32_t kButtonsMask = 0x0F;
enum : uint32_t {
  kButtonsOk = 0,
  kButtonsOkCancel = 1,
  kButtonsAbortRetryIgnore = 2,
  kButtonsYesNoCancel = 3,
  kButtonsYesNo = 4,
  kButtonsRetryCancel = 5,
  kButtonsCancelTryContinue = 6,
};

}  // namespace

QuietAnswer QuietBoxAnswer(uint32_t boxType) {
  // The icon bits lie above the mask: MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 4 and
  // gives No.
  switch (boxType & kButtonsMask) {
    case kButtonsOk:
      return {boxanswer::kOk, false};
    case kButtonsAbortRetryIgnore:
      return {boxanswer::kAbort, true};
    case kButtonsYesNo:
      return {boxanswer::kNo, true};
    case kButtonsOkCancel:
    case kButtonsYesNoCancel:
    case kButtonsRetryCancel:
    case kButtonsCancelTryContinue:
    // An unlisted button set counts as declined too, so it never passes for consent.
    default:
      return {boxanswer::kCancel, true};
  }
}

std::string_view BoxButtonName(int button) {
  switch (button) {
    case boxanswer::kOk:
      return "OK";
    case boxanswer::kCancel:
      return "Cancel";
    case boxanswer::kAbort:
      return "Abort";
    case boxanswer::kRetry:
      return "Retry";
    case boxanswer::kIgnore:
      return "Ignore";
    case boxanswer::kYes:
      return "Yes";
    case boxanswer::kNo:
      return "No";
    case boxanswer::kTryAgain:
      return "Try Again";
    case boxanswer::kContinue:
      return "Continue";
    // MessageBoxW returns 0 when it fails, which is logged as "?".
    default:
      return "?";
  }
}

}  // namespace tv
