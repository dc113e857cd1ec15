#include "wizard/PagePictures.h"

#include "wizard/BackgroundPicture.h"
#include "wizard/PageControls.h"

namespace tv {
namespace {

// The picture drawn into a bitmap of the given size (its own size for 0).
OwnedGdiObject<HBITMAP> BitmapOf(const String& bytes, int width, int height) {
  BackgroundPicture picture;
  if (!ReadBitmapFile(bytes, picture) || picture.width <= 0 || picture.AbsoluteHeight() == 0) return {};
  if (width <= 0 || height <= 0) {
    width = picture.width;
    height = picture.AbsoluteHeight();
  }
  OwnedGdiObject<HBITMAP> bitmap;
  OwnedMemoryDc dc;
  {
    const WindowDc screen(nullptr);
    bitmap.Reset(CreateCompatibleBitmap(screen.Get(), width, height));
    dc.Reset(CreateCompatibleDC(screen.Get()));
  }
  if (!bitmap || !dc) return {};
  {
    SelectedObject selected(dc.Get(), bitmap.Get());
    SetStretchBltMode(dc.Get(), HALFTONE);
    SetBrushOrgEx(dc.Get(), 0, 0, nullptr);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.bitmap.data());
    StretchDIBits(dc.Get(), 0, 0, width, height, 0, 0, picture.width, picture.AbsoluteHeight(),
                  picture.bitmap.data() + picture.pixelsOffset, info, DIB_RGB_COLORS, SRCCOPY);
  }
  return bitmap;
}

// The control's frame style gives way to the bitmap; SS_CENTERIMAGE keeps the
// control's rectangle whatever the bitmap's size.
void ShowBitmapIn(HWND control, HBITMAP bitmap) {
  LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  style = (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_BITMAP | SS_CENTERIMAGE;
  SetWindowLongPtrW(control, GWL_STYLE, style);
  SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  InvalidateRect(control, nullptr, TRUE);
}

SIZE ClientSize(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

void PagePictures::Show(HWND page, const Settings& settings) {
  if (HWND control = GetDlgItem(page, IDC_SIDE_PICTURE); control && !settings.SidePicture.IsEmpty()) {
    // Frame 1 centres the picture at its own size; otherwise it fills the
    // control.
    const bool centred = settings.SidePictureFrame == 1;
    const SIZE size = ClientSize(control);
    side_ = centred ? BitmapOf(settings.SidePicture, 0, 0) : BitmapOf(settings.SidePicture, size.cx, size.cy);
    if (side_) ShowBitmapIn(control, side_.Get());
  }
  if (HWND control = GetDlgItem(page, IDC_BANNER_PICTURE); control && !settings.BannerPicture.IsEmpty()) {
    const SIZE size = ClientSize(control);
    banner_ = BitmapOf(settings.BannerPicture, size.cx, size.cy);
    if (banner_) {
      bannerBrush_.Reset(CreatePatternBrush(banner_.Get()));
      ShowBitmapIn(control, banner_.Get());
    }
  }
}

HBRUSH PagePictures::BannerBrushFor(HWND page, HWND control, HDC dc) const {
  HWND banner = GetDlgItem(page, IDC_BANNER_PICTURE);
  if (!bannerBrush_ || banner == nullptr) return nullptr;
  // The pattern starts at the banner's corner, seen from the control.
  POINT bannerCorner{0, 0};
  MapWindowPoints(banner, control, &bannerCorner, 1);
  SetBrushOrgEx(dc, bannerCorner.x, bannerCorner.y, nullptr);
  return bannerBrush_.Get();
}

}  // namespace tv
