/*
 * Measures a button's caption in the button's own font and adds room at the sides, or gives 0
 * without a device context.
 */
#include "engine/ButtonCaption.h"

#include "lib/system/Owned.h"
#include "lib/text/String.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

String CaptionOf(HWND button) {
  const int length = GetWindowTextLengthW(button);
  if (length <= 0) return String();
  String caption;
  // One more than the length, since GetWindowTextW counts the terminating null in the size it is
  // given and would cut the last character.
  caption.SetChars(length + 1);
  const int got = GetWindowTextW(button, reinterpret_cast<wchar_t*>(caption.BufferW()), length + 1);
  // Trimmed to what was copied, so a failed read leaves an empty caption.
  caption.SetChars(got > 0 ? got : 0);
  return caption;
}

}  // namespace

// About one average character on each side, plus the button's edges.
int ButtonCaptionWidth(HWND button) {
  const WindowDc dc(button);
  if (!dc) return 0;
  const String caption = CaptionOf(button);
  const SelectedObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc.Get(), WideChars(caption), caption.Chars(), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Get(), &metrics);
  return extent.cx + 2 * metrics.tmAveCharWidth + 2 * GetSystemMetrics(SM_CXEDGE);
}

}  // namespace tv
