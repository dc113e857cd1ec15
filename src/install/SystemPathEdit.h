// Adding the installation folder to the system PATH text and taking it out
// again: one routine for both directions (the uninstaller removes). Pure;
// SystemPath_win.cpp reads and writes the value.
#pragma once

#include "lib/text/String.h"

namespace tv {

enum class PathEdit { kAdd, kRemove };

// Edits the UTF-16 PATH text for the UTF-16 folder; true when it changed.
// An empty PATH is left alone. Comparisons ignore case, and a folder only
// counts where a whole entry of the list is that folder, so removing C:\App
// never cuts into D:\Tools\C:\App or C:\App2. A folder holding ';' is its
// entry in double quotes.
bool EditPathText(String& pathW, const String& folderW, PathEdit edit);

}  // namespace tv
