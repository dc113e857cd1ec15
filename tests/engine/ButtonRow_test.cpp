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
