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
  HDC screen = GetDC(nullptr);
  OwnedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, width, height));
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!bitmap || dc == nullptr) {
    if (dc) DeleteDC(dc);
    return {};
  }
  {
    SelectedObject selected(dc, bitmap.Get());
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.bitmap.data());
    StretchDIBits(dc, 0, 0, width, height, 0, 0, picture.width, picture.AbsoluteHeight(),
                  picture.bitmap.data() + picture.pixelsOffset, info, DIB_RGB_COLORS, SRCCOPY);
  }
  DeleteDC(dc);
  return bitmap;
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
    // control. The control's frame style gives way to a bitmap.
    const bool centred = settings.SidePictureFrame == 1;
    const SIZE size = ClientSize(control);
    side_ = centred ? BitmapOf(settings.SidePicture, 0, 0) : BitmapOf(settings.SidePicture, size.cx, size.cy);
    if (side_) {
      LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
      style = (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_BITMAP | SS_CENTERIMAGE;
      SetWindowLongPtrW(control, GWL_STYLE, style);
      SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(side_.Get()));
      // SS_CENTERIMAGE keeps the control's rectangle whatever the bitmap's size.
      InvalidateRect(control, nullptr, TRUE);
    }
  }
  if (HWND control = GetDlgItem(page, IDC_BANNER_PICTURE); control && !settings.BannerPicture.IsEmpty()) {
    const SIZE size = ClientSize(control);
    banner_ = BitmapOf(settings.BannerPicture, size.cx, size.cy);
    if (banner_) {
      bannerBrush_.Reset(CreatePatternBrush(banner_.Get()));
      LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
      style = (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_BITMAP | SS_CENTERIMAGE;
      SetWindowLongPtrW(control, GWL_STYLE, style);
      SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner_.Get()));
      InvalidateRect(control, nullptr, TRUE);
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
