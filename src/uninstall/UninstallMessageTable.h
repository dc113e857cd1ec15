// The uninstaller's message table: message n at number n, as long as the
// highest number set plus one. Only the messages set take memory, so a file
// that names message 1000 costs one entry, not a thousand empty ones.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/text/String.h"

namespace tv {

struct UninstallMessageEntry {
  int32_t number = 0;
  String textW;
};

class UninstallMessageTable {
 public:
  // The highest number set plus one; 0 when none is.
  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  // Message n, or null when it was never set.
  const String* Find(int32_t number) const;
  // Sets message n (n >= 0), replacing what it held.
  void Set(int32_t number, String textW);
  void Clear();

 private:
  // In order of number, each once; kept in one block (not an element per
  // allocation), since a file is read and copied whole for every rewrite.
  std::vector<UninstallMessageEntry> entries_;
  int32_t count_ = 0;
};

}  // namespace tv
