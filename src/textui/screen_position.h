// A place on the 80 x 25 text screen: x the column, y the row, both counted
// from 1, as the windows, menus and fields of the editor are placed.
#pragma once

namespace textui {

struct ScreenPosition {
  int x = 1;
  int y = 1;
};

}  // namespace textui
