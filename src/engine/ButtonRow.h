// Widening the buttons of a message box whose captions were replaced by the
// language's texts: pure geometry, so the rule is tested on the host.
#pragma once

#include <vector>

namespace tv {

struct ButtonBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int neededWidth = 0;  // width its new caption needs; 0 when the caption was kept
};

// Widens every button whose caption needs more room and moves the buttons to
// its right along by the same amount, so none overlaps. Returns how much wider
// the client area must become to keep the row's right margin equal to its left
// margin (0 when the row still fits). The buttons are taken in left-to-right
// order whatever their order in the vector.
int WidenButtonRow(std::vector<ButtonBox>& buttons, int clientWidth);

// A row kept at its right edge (a wizard page's buttons): every button whose
// caption needs more room is widened to the left, and the buttons to its left
// move left by as much, the gaps between them kept.
void WidenButtonRowLeftwards(std::vector<ButtonBox>& buttons);

}  // namespace tv
