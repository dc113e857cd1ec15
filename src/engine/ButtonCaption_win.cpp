#include "engine/ButtonCaption.h"

namespace tv {

// About one average character on each side, plus the button's edges.
int ButtonCaptionWidth(HWND button, const std::wstring& caption) {
  HDC dc = GetDC(button);
  if (!dc) return 0;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  SIZE extent{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(button, dc);
  return extent.cx + 2 * metrics.tmAveCharWidth + 2 * GetSystemMetrics(SM_CXEDGE);
}

}  // namespace tv
