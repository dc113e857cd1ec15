// The values of one installation that the path variables read: owned by the
// installation sequence, handed to the expansion as a plain record at the
// moment of each expansion (a text expanded before a value is known receives
// the empty text for it).
#pragma once

#include "lib/text/String.h"

namespace tv {

// Shortcut mode of the script under which shortcuts go to all users.
inline constexpr int kShortcutsForAllUsers = 1;

struct PathVariableState {
  // 8-bit forms: folders in the 8-bit path form, texts in code page 1252.
  String installFolder;
  String productName;
  String productVersion;
  String previousVersion;  // empty when no earlier copy is installed
  String sharedFolder;
  String uninstallFolder;  // the uninstall data folder
  String startMenuName;    // the start-menu folder name
  // The same values as UTF-16 text.
  String installFolderW;
  String productNameW;
  String productVersionW;
  String previousVersionW;
  String sharedFolderW;
  String uninstallFolderW;
  String startMenuNameW;
  int shortcutMode = 0;
};

// Fills every empty form whose other form is set: folders by the 8-bit path
// conversion (WidePath / EightBitPath), texts by code page 1252. A value that
// is set in both forms keeps both.
void CompleteTextForms(PathVariableState& state);

}  // namespace tv
