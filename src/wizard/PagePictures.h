// The pictures of a page's look: the side picture in control 1021 and the
// banner picture behind the banner's heading and product line.
//
// Windows only.
#pragma once

#include <windows.h>

#include "lib/system/Owned.h"
#include "payload/Settings.h"

namespace tv {

class PagePictures {
 public:
  // Puts the script's pictures into the page's picture controls, each
  // stretched to its control (the side picture keeps its own size when the
  // frame centres it). A picture that does not read as a bitmap leaves its
  // control as the template drew it.
  void Show(HWND page, const Settings& settings);

  // The brush that paints the banner picture under a control standing on the
  // banner, aligned so that the picture runs on without a seam; null without
  // a banner picture.
  HBRUSH BannerBrushFor(HWND page, HWND control, HDC dc) const;

 private:
  OwnedGdiObject<HBITMAP> side_;
  OwnedGdiObject<HBITMAP> banner_;
  OwnedGdiObject<HBRUSH> bannerBrush_;
};

}  // namespace tv
