// The names of the readme and licence files kept for the uninstaller. Pure.
#pragma once

#include <vector>

#include "lib/text/Array.h"
#include "lib/text/String.h"

namespace tv {

struct KeptTextFile {
  int32_t index = 0;  // entry of the text list
  String fileName;
};

// One file per non-empty text: base + ".txt" when the first non-empty text is
// also the last entry of the list, else base + "%d.txt" numbered from 1 over
// the non-empty texts ("readme", "eula").
std::vector<KeptTextFile> KeptTextFileNames(const Array& texts, const char* base);

}  // namespace tv
