// The background window behind the wizard and the uninstaller: it covers the
// desktop's work area (or the whole screen) with a gradient or a plain
// colour, an optional picture, the product title and a copyright line.
//
// What it paints is a Background record owned by the run that shows the
// window (the installation or the uninstallation) and handed to the window
// as it is created; its settings are read at each paint, so a change followed
// by RepaintBackground() shows at once. Windows only.
#pragma once

#include <windows.h>

#include "lib/text/String.h"
#include "payload/Settings.h"
#include "wizard/BackgroundPicture.h"
#include "wizard/BackgroundSettings.h"

namespace tv {

inline constexpr wchar_t kBackgroundWindowClass[] = L"SEA Window Class";

// The window's state. It must outlive the window: the window procedure reads
// it at every paint.
struct Background {
  // The installer's script, followed as it is read; null for the uninstaller,
  // which paints the stored settings.
  const Settings* script = nullptr;
  BackgroundSettings stored;
  // Script option 40: the window covers the whole screen instead of the work
  // area.
  bool fullScreen = false;
  bool titleSet = false;
  String titleW;
  BackgroundPicture picture;
  bool scriptPictureTried = false;
  // The gradient was given up for the plain colour (it failed once).
  bool gradientFailed = false;
  HWND window = nullptr;
};

// The installer takes the settings from the script as it is read (fields read
// later show at the next paint); the uninstaller from its stored values.
// Either clears a title set by SetBackgroundTitle.
void UseScriptBackground(Background& background, const Settings& script);
void UseStoredBackground(Background& background, const BackgroundSettings& settings);
// The settings the next paint uses; the script's picture is read once its
// field is there.
BackgroundSettings CurrentBackgroundSettings(Background& background);

// Creates, shows and paints the window (minimized when asked), with the
// TaskbarText as its caption and the application icons (either may be null).
// A window that cannot be created ends the process through the fatal exit.
HWND CreateBackgroundWindow(Background& background, HINSTANCE instance, HWND owner, bool minimized, HICON largeIcon,
                            HICON smallIcon);

// The title painted from now on (UTF-16), in place of the settings' own
// DisplayTitle (or text 0 of the language table when that is empty).
void SetBackgroundTitle(Background& background, const String& titleW);
// The title the next paint draws.
String BackgroundTitleW(Background& background);

// Repaints the window, when there is one.
void RepaintBackground(const Background& background);

// The picture: read from a ".BMP" file (8-bit path form) or from the bytes of
// one; false, and no picture, when it cannot be opened or is no bitmap.
bool LoadBackgroundPicture(Background& background, const String& path);
bool LoadBackgroundPictureBytes(Background& background, const String& bytes);
// Writes the loaded picture as a ".BMP" file; false without a picture or when
// the write fails.
bool SaveBackgroundPicture(const Background& background, const String& path);

}  // namespace tv
