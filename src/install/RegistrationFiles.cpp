/*
 * Names the files for a list of texts in two passes: find the first non-empty text, then name it
 * and those after it.
 */
#include "install/RegistrationFiles.h"

namespace tv {

std::vector<KeptTextFile> KeptTextFileNames(const Array& texts, const char* base) {
  std::vector<KeptTextFile> files;
  int32_t first = -1;
  for (int32_t i = 0; i < texts.Count(); ++i) {
    if (!texts[i].IsEmpty()) {
      first = i;
      break;
    }
  }
  if (first < 0) return files;
  // Position decides, not the number of texts: {"", "a"} gives base.txt, but {"a", ""} gives
  // base1.txt.
  const bool single = first == texts.Count() - 1;
  int number = 0;
  for (int32_t i = first; i < texts.Count(); ++i) {
    if (texts[i].IsEmpty()) continue;
    KeptTextFile file;
    file.index = i;
    file.fileName = base;
    if (single) {
      file.fileName.Append(".txt");
    } else {
      file.fileName.AppendFormat("%d.txt", ++number);
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace tv
