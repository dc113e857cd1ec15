/*
 * Both functions sort pointers to the boxes and walk the row once, carrying the growth so far as a
 * shift, so the boxes change in place while the vector keeps its order.
 */
#include "engine/ButtonRow.h"

#include <algorithm>

namespace tv {

int WidenButtonRow(std::vector<ButtonBox>& buttons, int clientWidth) {
  if (buttons.empty()) return 0;
  std::vector<ButtonBox*> row;
  row.reserve(buttons.size());
  for (ButtonBox& b : buttons) row.push_back(&b);
  std::stable_sort(row.begin(), row.end(), [](const ButtonBox* a, const ButtonBox* b) { return a->left < b->left; });

  const int leftMargin = row.front()->left;
  int shift = 0;
  for (ButtonBox* b : row) {
    b->left += shift;
    if (b->neededWidth > b->width) {
      shift += b->neededWidth - b->width;
      b->width = b->neededWidth;
    }
  }
  if (shift == 0) return 0;
  // Lefts 10 and 100, widths 80, the first needing 95: the second moves to 115 and ends at 195, so
  // a client width of 190 must grow by 15.
  const int rowRight = row.back()->left + row.back()->width;
  return std::max(0, rowRight + leftMargin - clientWidth);
}

void WidenButtonRowLeftwards(std::vector<ButtonBox>& buttons) {
  std::vector<ButtonBox*> row;
  row.reserve(buttons.size());
  for (ButtonBox& b : buttons) row.push_back(&b);
  std::stable_sort(row.begin(), row.end(), [](const ButtonBox* a, const ButtonBox* b) { return a->left > b->left; });
  int shift = 0;
  for (ButtonBox* b : row) {
    b->left -= shift;
    if (b->neededWidth > b->width) {
      const int grow = b->neededWidth - b->width;
      b->left -= grow;
      b->width = b->neededWidth;
      shift += grow;
    }
  }
}

}  // namespace tv
