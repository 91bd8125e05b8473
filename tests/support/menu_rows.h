// Where a menu of the text windows shows its items: the screen row of an
// item, counted from 1, below the position of the first.
#pragma once

namespace test_support {

template <typename Position>
int MenuItemRow(const Position& firstItem, int item) {
  return firstItem.y + item - 1;
}

}  // namespace test_support
