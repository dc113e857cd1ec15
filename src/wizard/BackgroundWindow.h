// The background window behind the wizard and the uninstaller: it covers the
// desktop's work area (or the whole screen) with a gradient or a plain
// colour, an optional picture, the product title and a copyright line.
//
// One window per process. Its settings are read at each paint, so a change
// followed by RepaintBackground() shows at once. Windows only.
#pragma once

#include <windows.h>

#include "lib/text/String.h"
#include "wizard/BackgroundPicture.h"
#include "wizard/BackgroundSettings.h"

namespace tv {

inline constexpr wchar_t kBackgroundWindowClass[] = L"SEA Window Class";

// The installer takes the settings from the script as it is read (fields read
// later show at the next paint); the uninstaller from its stored values.
// Either clears a title set by SetBackgroundTitle.
void UseScriptBackground();
void UseStoredBackground(const BackgroundSettings& settings);
// The settings the next paint uses.
BackgroundSettings CurrentBackgroundSettings();

// Script option 40: the window covers the whole screen instead of the work
// area. The progress page then places itself within the whole monitor.
void SetBackgroundFullScreen(bool fullScreen);
bool BackgroundFillsScreen();

// Creates, shows and paints the window (minimized when asked), with the
// TaskbarText as its caption and the engine's application icons. A window that cannot be created ends the
// process through the fatal exit.
HWND CreateBackgroundWindow(HINSTANCE instance, HWND owner, bool minimized);

// The title painted from now on (UTF-16), in place of the settings' own
// DisplayTitle (or text 0 of the language table when that is empty).
void SetBackgroundTitle(const String& titleW);
// The title the next paint draws.
String BackgroundTitleW();

// Repaints the window, when there is one.
void RepaintBackground();

// The picture: read from a ".BMP" file (8-bit path form) or from the bytes of
// one; false, and no picture, when it cannot be opened or is no bitmap.
bool LoadBackgroundPicture(const String& path);
bool LoadBackgroundPictureBytes(const String& bytes);
// Writes the loaded picture as a ".BMP" file; false without a picture or when
// the write fails.
bool SaveBackgroundPicture(const String& path);
const BackgroundPicture& CurrentBackgroundPicture();

// Whether the gradient was given up for the plain colour (it failed once).
bool BackgroundGradientFailed();

}  // namespace tv
