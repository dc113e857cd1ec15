#include "engine/ButtonCaption.h"

#include "lib/system/Owned.h"

namespace tv {

// About one average character on each side, plus the button's edges.
int ButtonCaptionWidth(HWND button, const std::wstring& caption) {
  const WindowDc dc(button);
  if (!dc) return 0;
  const SelectedObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc.Get(), caption.c_str(), static_cast<int>(caption.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Get(), &metrics);
  return extent.cx + 2 * metrics.tmAveCharWidth + 2 * GetSystemMetrics(SM_CXEDGE);
}

}  // namespace tv
