// What the shortcut step's parts share: the progress page's lines, the
// failure block of a link that could not be written, the step's language
// texts and the script's names with their placeholders replaced. Windows only.
#pragma once

#include <functional>

#include "lib/text/String.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"

namespace tv {

// The progress page's lines that the shortcut step writes: the current file
// (a link's path) and a status text of its own ("Pin to taskbar"). Empty
// while no page is shown.
struct ShortcutDisplay {
  std::function<void(const String& pathW)> showCurrentFile;
  std::function<void(const String& textW)> showStatusText;
};

// Shows a link's path as the current file, unless script option bit 49 keeps
// paths out of the progress window.
void ShowShortcutPath(const Settings& script, const ShortcutDisplay& display, const String& pathW);
void ShowShortcutStatus(const ShortcutDisplay& display, const String& textW);

// The failure entry "%s %s\r\n%s\r\n\r\n": text 31, the link's path, the text of the
// last error.
void ReportShortcutFailure(const String& pathW, ActionLog& actionLog);

// Language text n (UTF-16), and in the ANSI code page.
String ShortcutTextW(int number);
String ShortcutText8(int number);

// A script text of code page 1252 in UTF-16.
String ScriptTextToWide(const String& text);
// "<product>", "<description>" and "<os>" replaced (UTF-16 in and out).
String WithProductPlaceholders(const Settings& script, const String& textW);

}  // namespace tv
