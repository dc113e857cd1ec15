#include "wizard/BackgroundWindow.h"

#include <vector>

#include "engine/EngineState.h"
#include "lib/file/WholeFile.h"
#include "lib/system/ErrorText.h"
#include "lib/system/Owned.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/CodePage.h"
#include "lib/text/Fatal.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"
#include "wizard/BackgroundLayout.h"

namespace tv {

namespace {

// Multiplied by the size from the settings: a titleSize of 2 asks for 52 points, which the fitting
// in PaintText takes as its starting size.
constexpr double kTitlePoints = 26;
constexpr double kCopyrightPoints = 16;
constexpr int kHeavyWeight = 900;

// If no brush can be made, the area keeps what it showed before.
void FillColour(HDC dc, const RECT& rect, uint32_t colour) {
  const OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  if (brush.Get()) FillRect(dc, &rect, brush.Get());
}

// A COLORREF holds red in its low byte, then green, then blue, so shifts of 0, 8 and 16 pick them.
// TRIVERTEX wants 16-bit channels: 0x80 becomes 0x8000.
COLOR16 Colour16(uint32_t colour, int shift) { return static_cast<COLOR16>((colour >> shift & 0xFF) << 8); }

// False means the area may be painted in part or not at all; EraseBackground then covers it with
// one flat colour.
bool DrawGradient(HDC dc, const RECT& rect, uint32_t top, uint32_t bottom) {
  if (auto gradientFill = SystemFunction<SystemFn::kGradientFill>()) {
    TRIVERTEX vertices[2] = {};
    vertices[0].x = rect.left;
    vertices[0].y = rect.top;
    vertices[0].Red = Colour16(top, 0);
    vertices[0].Green = Colour16(top, 8);
    vertices[0].Blue = Colour16(top, 16);
    vertices[1].x = rect.right;
    vertices[1].y = rect.bottom;
    vertices[1].Red = Colour16(bottom, 0);
    vertices[1].Green = Colour16(bottom, 8);
    vertices[1].Blue = Colour16(bottom, 16);
    // Indexes into vertices: 0 is the upper left corner, 1 the lower right. The vertical mode
    // blends from the first one's colour down to the second's.
    GRADIENT_RECT mesh = {0, 1};
    return gradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V) != FALSE;
  }
  // Without msimg32: bands of equal colour.
  for (const ColourBand& band : GradientBands(top, bottom, rect.bottom - rect.top)) {
    // Bands count from 0 at the top of the rectangle, so its own top is added: a band from 10 to
    // 20 in a rectangle starting at 5 fills 15 to 25.
    const RECT r = {rect.left, rect.top + band.top, rect.right, rect.top + band.bottom};
    const OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(band.colour));
    if (!brush.Get() || !FillRect(dc, &r, brush.Get())) return false;
  }
  return true;
}

// The bitmap bytes start with the header and colour table and hold the pixels at pixelsOffset. GDI
// reads the colour table from these same bytes, so a changed palette entry takes effect at the
// next call; DrawPicture relies on that for transparency.
void DrawPictureInto(HDC dc, const BackgroundPicture& picture, const PaintRect& r, DWORD rop) {
  const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.bitmap.data());
  StretchDIBits(dc, r.left, r.top, r.Width(), r.Height(), 0, 0, picture.width, picture.AbsoluteHeight(),
                picture.bitmap.data() + picture.pixelsOffset, info, DIB_RGB_COLORS, rop);
}

void DrawPicture(HDC dc, const RECT& client, const BackgroundSettings& s, BackgroundPicture& picture) {
  if (!picture.IsLoaded() || s.bitmapSize == 0) return;
  // Shrinking then drops surplus rows and columns instead of merging them. Merged pixels would mix
  // the black and white of the mask below and damage its edges.
  SetStretchBltMode(dc, COLORONCOLOR);
  const int32_t w = picture.width, h = picture.AbsoluteHeight();
  if (s.stretchMode == static_cast<int32_t>(PicturePlacement::kTile)) {
    const TileCounts tiles = TilesToCover(client.right - client.left, client.bottom - client.top, w, h);
    for (int32_t row = 0; row < tiles.rows; ++row) {
      for (int32_t column = 0; column < tiles.columns; ++column) {
        // Tiles keep the picture's own size: with w = 300, column 2 spans 600 to 900 from the
        // client's left edge. What reaches past the window is clipped. Tiles are copied opaque,
        // because this branch returns before the transparent index is looked at.
        const PaintRect r = {client.left + column * w, client.top + row * h, client.left + (column + 1) * w,
                             client.top + (row + 1) * h};
        DrawPictureInto(dc, picture, r, SRCCOPY);
      }
    }
    return;
  }
  const PaintRect area = PictureArea({client.left, client.top, client.right, client.bottom}, s.bitmapSize);
  const PaintRect r = PlacePicture(area, s.stretchMode, w, h);
  // Only a palette picture maps its pixels through the palette: a colour
  // table beside true-colour pixels makes nothing transparent.
  uint8_t* entry = picture.bitCount <= 8 ? PaletteEntry(picture, s.bitmapTpi) : nullptr;
  // Pictures with more than 8 bits per pixel end here, as does a palette picture for which
  // bitmapTpi gives no entry.
  if (!entry) {
    DrawPictureInto(dc, picture, r, SRCCOPY);
    return;
  }
  // Transparent: the mask (white where the transparent index is, black
  // elsewhere) keeps the background under those pixels; the picture with
  // that entry made black is then laid over it.
  BackgroundPicture mask = picture;
  for (uint32_t i = 0; i < mask.paletteEntries; ++i) {
    uint8_t* e = PaletteEntry(mask, static_cast<int32_t>(i));
    const uint8_t value = static_cast<int32_t>(i) == s.bitmapTpi ? 0xFF : 0;
    e[0] = e[1] = e[2] = value;
    e[3] = 0;
  }
  // AND with white (0xFF) leaves the background as it is, AND with black (0x00) clears it. A
  // background byte 0x5A stays 0x5A under the transparent index and becomes 0 elsewhere.
  DrawPictureInto(dc, mask, r, SRCAND);
  // The entry lies in the loaded picture itself, not in the copy, so its four bytes are kept for
  // putting back.
  uint8_t saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = entry[i];
  entry[0] = entry[1] = entry[2] = 0;
  // OR completes the pair: cleared places take the picture's colour (0x00 | 0x37 = 0x37), and the
  // transparent ones, now black, keep the background (0x5A | 0x00 = 0x5A). This works only after
  // the AND pass.
  DrawPictureInto(dc, picture, r, SRCPAINT);
  // Without this the entry would stay black for the next paint and in a file written by
  // SaveBackgroundPicture.
  for (int i = 0; i < 4; ++i) entry[i] = saved[i];
}

// The enumeration calls this for a matching font; one match is enough, and returning 0 ends it.
int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Callback for ChooseFontName; the context is the device context being painted, so the answer
// holds for that device.
bool FontInstalled(const String& name, void* context) {
  String wide;
  // lfFaceName has LF_FACESIZE places including the terminating zero, so a name of that length or
  // longer cannot be looked up and counts as not installed. The zeroed LOGFONTW supplies the
  // terminator for shorter ones.
  if (!ToUtf16(wide, name.c_str(), name.Length(), kCodePageWindows1252) || wide.Chars() >= LF_FACESIZE) return false;
  LOGFONTW font = {};
  // With this value the enumeration covers every character set of the named face, not just one.
  font.lfCharSet = DEFAULT_CHARSET;
  for (int32_t i = 0; i < wide.Chars(); ++i) font.lfFaceName[i] = static_cast<wchar_t>(wide.w_str()[i]);
  bool found = false;
  EnumFontFamiliesExW(static_cast<HDC>(context), &font, FontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// A negative height asks for that character height without the internal leading; a positive one
// would mean the whole cell and give smaller letters.
HFONT CreateTextFont(const String& faceW, int32_t pixelHeight) {
  return CreateFontW(-pixelHeight, 0, 0, 0, kHeavyWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, WideChars(faceW));
}

// Carries the arguments of WidestLine through the untyped context pointer. It borrows its
// pointers, so it must not outlive the PaintText call that fills it.
struct MeasureContext {
  HDC dc;
  const String* faceW;
  const Array* lines;
};

// One width per line, in line order, measured with the font selected in dc at that moment: the
// caller selects it first. A line that cannot be measured counts as 0 wide.
std::vector<int32_t> LineWidths(HDC dc, const Array& lines) {
  std::vector<int32_t> widths;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    SIZE size = {};
    GetTextExtentPoint32W(dc, WideChars(lines[i]), lines[i].Chars(), &size);
    widths.push_back(size.cx);
  }
  return widths;
}

// Callback for FitFontSize: measures the text at one trial height.
int32_t WidestLine(int32_t pixelHeight, void* context) {
  auto* c = static_cast<MeasureContext*>(context);
  const OwnedGdiObject<HFONT> font(CreateTextFont(*c->faceW, pixelHeight));
  // Declared after the font so that it is destroyed first: a GDI object must not be deleted while
  // it is selected into a device context.
  const SelectedObject selected(c->dc, font.Get());
  int32_t widest = 0;
  for (int32_t w : LineWidths(c->dc, *c->lines)) widest = w > widest ? w : widest;
  return widest;
}

// The size loop creates a font per point it tries, and a title size far above
// its width starts hundreds of points too large: each text keeps the last
// answer for the same text, font, size and window width.
struct FittedSize {
  // False until PaintText stores a result, so the first comparison fails and the size is worked
  // out.
  bool valid = false;
  String textW;
  String faceW;
  double points = 0;
  int32_t width = 0;
  int32_t margin = 0;
  int32_t shadow = 0;
  int32_t pixelsPerInch = 0;
  FittedFont result;

  // Called on the remembered entry, so its own valid flag counts and the key's is not looked at.
  // The fields are the inputs of the fitting; an input added there must be added here too, or an
  // outdated size would be reused. Colour and position do not affect the size and are left out.
  bool Matches(const FittedSize& other) const {
    return valid && textW.Equal(other.textW) && faceW.Equal(other.faceW) && points == other.points &&
           width == other.width && margin == other.margin && shadow == other.shadow &&
           pixelsPerInch == other.pixelsPerInch;
  }
};

struct TextLook {
  // Updated by PaintText, unlike the other pointers here. PaintTexts fills this struct by
  // position, so the order of the fields matters.
  FittedSize* fitted;  // the text's remembered size
  const String* textW;
  uint32_t position;
  const String* fontList;
  double points;
  uint32_t colour;
  int32_t shadow;   // offset s
  bool shadowPass;  // TitleShadow is not 0
};

void PaintText(HDC dc, const RECT& client, const TextLook& look) {
  // Positions 1 to 6 place a text; 0 and anything above 6 leave it out.
  if (look.textW->IsEmpty() || look.position == 0 || look.position > 6) return;
  const int32_t width = client.right - client.left, height = client.bottom - client.top;
  const TextMargins margins = MarginsFor(width, height);
  const String face = ChooseFontName(*look.fontList, FontInstalled, dc);
  String faceW;
  ToUtf16(faceW, face.c_str(), face.Length(), kCodePageWindows1252);
  const Array lines = TextLines(*look.textW);
  FittedSize key;
  key.textW = *look.textW;
  key.faceW = faceW;
  key.points = look.points;
  key.width = width;
  key.margin = margins.horizontal;
  key.shadow = look.shadow;
  // Part of the key because WM_PRINTCLIENT may bring a device context with another resolution than
  // the screen's.
  key.pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  // Fitting runs only when an input changed. A resize to another width, for instance, replaces the
  // remembered answer.
  if (!look.fitted->Matches(key)) {
    MeasureContext measure{dc, &faceW, &lines};
    key.result = FitFontSize(key.points, key.pixelsPerInch, width, key.margin, key.shadow, WidestLine, &measure);
    key.valid = true;
    *look.fitted = key;
  }
  const FittedFont fitted = look.fitted->result;
  const OwnedGdiObject<HFONT> font(CreateTextFont(faceW, fitted.pixelHeight));
  // Has to come before the metrics and the line widths below, which both describe the selected
  // font.
  const SelectedObject selected(dc, font.Get());
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  // Widths are measured again at the final size, as the remembered entry holds just the font size.
  // Each line gets its own left edge, while all share one top and one line height.
  const TextPlacement place =
      PlaceText(look.position, width, height, LineWidths(dc, lines), metrics.tmHeight, look.shadow);
  SetBkMode(dc, TRANSPARENT);
  // Draws all lines once, moved right and down by dx. With a line height of 40 and dx = 3, the
  // third line (i = 2) starts 83 pixels below the top of the block.
  auto draw = [&](int32_t dx, uint32_t colour) {
    SetTextColor(dc, colour);
    for (int32_t i = 0; i < lines.Count(); ++i) {
      TextOutW(dc, client.left + place.lineX[static_cast<size_t>(i)] + dx,
               client.top + place.top + i * place.lineHeight + dx, WideChars(lines[i]), lines[i].Chars());
    }
  };
  // The shadow is black and goes first, so the coloured text covers it where they overlap.
  if (look.shadowPass) draw(look.shadow, 0);
  draw(0, look.colour);
}

void EraseBackground(Background& background, HDC dc, const RECT& client) {
  const BackgroundSettings s = CurrentBackgroundSettings(background);
  // A gradient failure is remembered in the record: later erases go straight to the flat colour
  // instead of failing anew each time.
  bool mono = s.monoColour || background.gradientFailed;
  if (!mono && !DrawGradient(dc, client, s.topColour, s.bottomColour)) {
    background.gradientFailed = true;
    mono = true;
  }
  // Covers whatever a failed gradient has already drawn, so it must come before the picture.
  if (mono) FillColour(dc, client, s.topColour);
  DrawPicture(dc, client, s, background.picture);
}

void PaintTexts(Background& background, HDC dc, const RECT& client) {
  static FittedSize titleSize, copyrightSize;
  // The looks below point into s and title, so both must stay alive until the two calls return.
  const BackgroundSettings s = CurrentBackgroundSettings(background);
  const String title = BackgroundTitleW(background);
  const bool shadowPass = s.titleShadow != 0;
  PaintText(dc, client,
            {&titleSize, &title, s.titlePosition, &s.titleFont, s.titleSize * kTitlePoints, s.titleColour,
             static_cast<int32_t>(s.titleShadow), shadowPass});
  PaintText(dc, client,
            {&copyrightSize, &s.copyrightTextW, s.copyrightPosition, &s.copyrightFont,
             s.copyrightSize * kCopyrightPoints, s.copyrightColour, 0, shadowPass});
}

// The record handed to CreateWindowEx, kept in the window from WM_NCCREATE
// on. The messages before it (WM_GETMINMAXINFO) and the last ones after
// WM_NCDESTROY find none and get the default handling.
Background* BackgroundOf(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The narrow and the UTF-16 CREATESTRUCT hold lpCreateParams at the same place.
    auto* background = static_cast<Background*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    // From here on each later message finds the record, including those sent before CreateWindowEx
    // returns and background.window is set.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(background));
    return background;
  }
  auto* background = reinterpret_cast<Background*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (background && message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Cleared only when the record still names this window, so the end of an older window does not
    // make the record forget a newer one.
    if (background->window == window) background->window = nullptr;
    return nullptr;
  }
  return background;
}

// Paints for the window's own messages; false for the rest.
bool Paint(Background& background, HWND window, UINT message, WPARAM wParam, LRESULT& result) {
  RECT client;
  switch (message) {
    case WM_ERASEBKGND:
      GetClientRect(window, &client);
      EraseBackground(background, reinterpret_cast<HDC>(wParam), client);
      // Nonzero tells the system that the background is done; otherwise it would still be marked
      // for erasing at the next BeginPaint.
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint sends WM_ERASEBKGND when the background needs it, so colours and picture are in
      // place before the texts are drawn here.
      HDC dc = BeginPaint(window, &paint);
      if (dc) {
        GetClientRect(window, &client);
        PaintTexts(background, dc, client);
      }
      // Must follow each BeginPaint, even if that gave no device context.
      EndPaint(window, &paint);
      result = 0;
      return true;
    }
    case WM_PRINTCLIENT:
      // The whole picture into a given device context (a screenshot or a
      // print of the window).
      GetClientRect(window, &client);
      EraseBackground(background, reinterpret_cast<HDC>(wParam), client);
      PaintTexts(background, reinterpret_cast<HDC>(wParam), client);
      result = 0;
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK BackgroundProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Background* background = BackgroundOf(window, message, lParam)) {
    if (Paint(*background, window, message, wParam, result)) return result;
  }
  // The default procedure must fit the kind of class the window was made with, since caption texts
  // arrive as UTF-16 in one case and as 8-bit text in the other.
  return IsWindowUnicode(window) ? DefWindowProcW(window, message, wParam, lParam)
                                 : DefWindowProcA(window, message, wParam, lParam);
}

[[noreturn]] void WindowFailed() {
  // Read before anything else, as building the message may call functions that overwrite it.
  const DWORD error = GetLastError();
  FatalExit(
      "Failed to create the installer's window.  Please reboot your machine and try again.\r\n\r\n"
      "Error code %d: %s",
      static_cast<int>(error), SystemErrorText(error).c_str());
}

constexpr char kBackgroundWindowClassA[] = "SEA Window Class";

// What a new window is made with: its place, owner, style, icons and state.
struct WindowRequest {
  HINSTANCE instance;
  HWND owner;
  RECT rect;
  DWORD style;
  HICON largeIcon;
  HICON smallIcon;
  Background* background;
};

// Returns null on failure instead of ending the program, so the caller can still try the 8-bit
// window.
HWND CreateWindowWide(const WindowRequest& q, const String& captionW) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // A change of size repaints the whole window; the gradient, the picture and the text positions
    // depend on its width and height.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BackgroundProc;
    wc.hInstance = q.instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = q.largeIcon;
    wc.hIconSm = q.smallIcon;
    wc.lpszClassName = kBackgroundWindowClass;
    // A class that already exists under this name is as good as a new one. A failed attempt leaves
    // the flag false, so the next call tries again.
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    if (!registered) return nullptr;
  }
  const RECT& r = q.rect;
  // WS_EX_APPWINDOW gives the window a taskbar button even though it may have an owner.
  return CreateWindowExW(WS_EX_APPWINDOW, kBackgroundWindowClass, WideChars(captionW), q.style, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, q.owner, nullptr, q.instance, q.background);
}

// The last resort: a failed registration ends the program here, and a failed creation returns null
// for the caller to do so.
HWND CreateWindowNarrow(const WindowRequest& q, const String& caption) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BackgroundProc;
    wc.hInstance = q.instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hIcon = q.largeIcon;
    wc.hIconSm = q.smallIcon;
    wc.lpszClassName = kBackgroundWindowClassA;
    registered = RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    if (!registered) WindowFailed();
  }
  const RECT& r = q.rect;
  return CreateWindowExA(WS_EX_APPWINDOW, kBackgroundWindowClassA, caption.c_str(), q.style, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, q.owner, nullptr, q.instance, q.background);
}

}  // namespace

// A new source of settings starts without a title set by a language choice.
void UseScriptBackground(Background& background, const Settings& script) {
  // Only the address is kept: the settings must outlive their use here, and later changes to them
  // are seen at the next read.
  background.script = &script;
  background.titleSet = false;
}

void UseStoredBackground(Background& background, const BackgroundSettings& settings) {
  // A null script pointer is what makes CurrentBackgroundSettings return the stored copy.
  background.script = nullptr;
  background.stored = settings;
  background.titleSet = false;
}

BackgroundSettings CurrentBackgroundSettings(Background& background) {
  if (!background.script) return background.stored;
  const Settings& script = *background.script;
  // The picture field comes after the window was made: its bytes are read
  // once they are there.
  if (!background.scriptPictureTried && script.HasScriptOption(ScriptOption::kBackgroundPicture) &&
      !script.BackgroundPicture.IsEmpty()) {
    // Set before the attempt, so a picture that cannot be read is not decoded again at every
    // paint.
    background.scriptPictureTried = true;
    ReadBitmapFile(script.BackgroundPicture, background.picture);
  }
  return BackgroundFromScript(script);
}

HWND CreateBackgroundWindow(Background& background, HINSTANCE instance, HWND owner, bool minimized, HICON largeIcon,
                            HICON smallIcon) {
  // With a script as the source this also loads the picture, if its bytes are already there.
  const BackgroundSettings s = CurrentBackgroundSettings(background);
  // 1. The work area, or the whole screen; without either the window is
  // shown maximized from a one-pixel start.
  RECT r = {0, 0, 1, 1};
  bool maximized = false;
  if (background.fullScreen) {
    // Left and top are 0, so right and bottom equal width and height; a size of 0 or less means
    // the metrics gave nothing usable.
    r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    maximized = r.right <= 0 || r.bottom <= 0;
    if (maximized) r = {0, 0, 1, 1};
  } else if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) {
    r = {0, 0, 1, 1};
    maximized = true;
  }
  // 2-4. The UTF-16 class and window when the caption converts, the 8-bit
  // ones otherwise.
  const WindowRequest request{instance,   owner,
                              r,          WS_POPUP | WS_CLIPCHILDREN | (minimized ? WS_MINIMIZE : 0u),
                              largeIcon,  smallIcon,
                              &background};
  String captionW;
  HWND window = nullptr;
  if (ToUtf16(captionW, s.taskbarText.c_str(), s.taskbarText.Length(), kCodePageWindows1252)) {
    window = CreateWindowWide(request, captionW);
  }
  // Reached both when the caption did not convert and when the UTF-16 window could not be made.
  if (!window) window = CreateWindowNarrow(request, s.taskbarText);
  if (!window) WindowFailed();
  background.window = window;
  // The application's icons, for the taskbar and the task switcher.
  if (largeIcon) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon));
  if (smallIcon) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  // 5. Shown, in front, active and painted.
  ShowWindow(window, SW_HIDE);
  // The first ShowWindow call of a process can take its state from the launcher's start-up
  // information. The hiding call comes before this one, so the state asked for here is not the one
  // replaced.
  ShowWindow(window, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  if (minimized) ShowWindow(window, SW_MINIMIZE);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  // Sends WM_PAINT directly, so the window is painted before this returns, without waiting for a
  // message loop.
  UpdateWindow(window);
  return window;
}

// Does not repaint; call RepaintBackground to show the new title.
void SetBackgroundTitle(Background& background, const String& titleW) {
  background.titleSet = true;
  background.titleW = titleW;
}

// A title set by SetBackgroundTitle wins, even an empty one; then comes the title from the
// settings, then the language table's text.
String BackgroundTitleW(Background& background) {
  if (background.titleSet) return background.titleW;
  const BackgroundSettings s = CurrentBackgroundSettings(background);
  if (!s.displayTitleW.IsEmpty()) return s.displayTitleW;
  return EngineText(langtext::kTitle);
}

void RepaintBackground(const Background& background) {
  HWND window = background.window;
  // There may be no window yet, or its handle may be stale; both are simply ignored.
  if (!window || !IsWindow(window)) return;
  // TRUE asks for erasing as well; without it the new texts would be drawn over the old ones.
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

bool LoadBackgroundPicture(Background& background, const String& path) {
  String bytes;
  // Cleared first, so a file that cannot be read leaves no picture rather than the previous one.
  background.picture = BackgroundPicture();
  if (ReadWholeFile(path.c_str(), bytes) != 0) return false;
  return ReadBitmapFile(bytes, background.picture);
}

// Unlike the path version this does not clear the old picture itself; what remains after a failure
// is up to ReadBitmapFile. Neither version repaints.
bool LoadBackgroundPictureBytes(Background& background, const String& bytes) {
  return ReadBitmapFile(bytes, background.picture);
}

bool SaveBackgroundPicture(const Background& background, const String& path) {
  const std::vector<uint8_t> bytes = BitmapFileBytes(background.picture);
  // Without bytes to write it stops before the file is touched.
  if (bytes.empty()) return false;
  return WriteWholeFile(path.c_str(), bytes.data(), static_cast<int32_t>(bytes.size())) == 0;
}

}  // namespace tv
