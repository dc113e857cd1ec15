/*
 * Keeps the messages in a vector sorted by number, so lookup and insertion find their place with
 * the same binary search and numbers never set take no entry.
 */
#include "uninstall/UninstallMessageTable.h"

#include <algorithm>
#include <utility>

namespace tv {

namespace {

bool NumberBelow(const UninstallMessageEntry& entry, int32_t number) { return entry.number < number; }

}  // namespace

const String* UninstallMessageTable::Find(int32_t number) const {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), number, NumberBelow);
  return at != entries_.end() && at->number == number ? &at->textW : nullptr;
}

void UninstallMessageTable::Set(int32_t number, String textW) {
  if (number < 0) return;
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), number, NumberBelow);
  if (at != entries_.end() && at->number == number) {
    at->textW = std::move(textW);
    return;
  }
  entries_.insert(at, UninstallMessageEntry{number, std::move(textW)});
  // Replacing a message returns earlier, so only a new entry can raise the count: number 5 in an
  // empty table makes it 6.
  if (number >= count_) count_ = number + 1;
}

void UninstallMessageTable::Clear() {
  entries_.clear();
  count_ = 0;
}

}  // namespace tv
