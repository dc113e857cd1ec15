// Renamed buttons must fit their captions without covering their neighbours.
#include "engine/ButtonRow.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

ButtonBox Button(int left, int width, int needed = 0) { return ButtonBox{left, 100, width, 23, needed}; }

TEST(WidenButtonRow, KeepsRowWhenCaptionsFit) {
  std::vector<ButtonBox> row = {Button(50, 75, 60), Button(131, 75)};
  EXPECT_EQ(WidenButtonRow(row, 256), 0);
  EXPECT_EQ(row[0].left, 50);
  EXPECT_EQ(row[0].width, 75);
  EXPECT_EQ(row[1].left, 131);
}

TEST(WidenButtonRow, WidenedButtonMovesTheOnesAfterIt) {
  // Given out of order: the row is worked left to right.
  std::vector<ButtonBox> row = {Button(212, 75, 90), Button(50, 75), Button(131, 75, 100)};
  const int grow = WidenButtonRow(row, 400);
  EXPECT_EQ(row[1].left, 50);
  EXPECT_EQ(row[1].width, 75);
  EXPECT_EQ(row[2].left, 131);
  EXPECT_EQ(row[2].width, 100);
  EXPECT_EQ(row[0].left, 212 + 25);
  EXPECT_EQ(row[0].width, 90);
  // Right edge 327 plus the left margin of 50 still fits in 400.
  EXPECT_EQ(grow, 0);
  for (const ButtonBox& b : row) EXPECT_EQ(b.top, 100);
}

TEST(WidenButtonRow, AsksForWiderBoxWhenRowNoLongerFits) {
  std::vector<ButtonBox> row = {Button(20, 75, 160), Button(101, 75, 140)};
  const int grow = WidenButtonRow(row, 196);
  EXPECT_EQ(row[1].left, 101 + 85);
  // Right edge 186 + 140 = 326, plus the left margin 20, in a client of 196.
  EXPECT_EQ(grow, 326 + 20 - 196);
}

TEST(WidenButtonRow, EmptyRow) {
  std::vector<ButtonBox> row;
  EXPECT_EQ(WidenButtonRow(row, 100), 0);
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// A page's OK (left) and Cancel (right) keep the row's right edge: a longer
// caption widens its button to the left and pushes the buttons left of it.
TEST(WidenButtonRowLeftwards, GrowsToTheLeftKeepingTheRightEdgeAndTheGaps) {
  struct Case {
    int okNeeds;
    int cancelNeeds;
    int okLeft, okWidth, cancelLeft, cancelWidth;
  };
  const Case cases[] = {
      {0, 0, 324, 104, 440, 104},      // captions fit: nothing moves
      {150, 0, 278, 150, 440, 104},    // OK grows to the left alone
      {0, 130, 298, 104, 414, 130},    // Cancel grows, OK moves along
      {120, 130, 282, 120, 414, 130},  // both
      {90, 80, 324, 104, 440, 104},    // narrower needs never shrink
  };
  for (const Case& c : cases) {
    std::vector<ButtonBox> row = {{440, 394, 104, 28, c.cancelNeeds}, {324, 394, 104, 28, c.okNeeds}};
    WidenButtonRowLeftwards(row);
    EXPECT_EQ(row[1].left, c.okLeft);
    EXPECT_EQ(row[1].width, c.okWidth);
    EXPECT_EQ(row[0].left, c.cancelLeft);
    EXPECT_EQ(row[0].width, c.cancelWidth);
    EXPECT_EQ(row[0].left + row[0].width, 544);  // the right edge stays
  }
}

}  // namespace
}  // namespace tv
