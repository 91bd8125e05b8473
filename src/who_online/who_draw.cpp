// ShowWhoHeader and DrawWhoPage over the session output, each text in the
// colours of its characters' classes.
#include "who_online/who_draw.h"

#include <string_view>

#include "door_core/banner.h"
#include "door_core/class_coloured.h"
#include "door_core/door_state.h"
#include "list_screen/class_coloured_text.h"
#include "list_screen/list_header.h"
#include "platform/file_run_error.h"
#include "platform/pc_colour.h"
#include "session/session_output.h"
#include "who_online/refresh_timer.h"
#include "who_online/who_page.h"
#include "who_online/who_rows.h"

namespace who_online {
namespace {

using list_screen::ClassColouredText;

// Draws the screen from the shared page. DrawWhoPage writes the head, has FillWhoPage load the
// data, then draws two screen rows for each line, the key help below them, and starts the refresh
// timer. DrawTagMark can also redraw a single mark, so its row, computed by ScreenRowOf, has to
// agree with the rows DrawWhoPage counts out.
constexpr char kHorizontal = '\xC4';
constexpr const char* kTagMark = "\xFE";

// The ANSI sequence for moving right, which skips columns without writing blanks.
std::string CursorMove(int columns) { return "\x1b[" + std::to_string(columns) + "C"; }

void WriteColoured(std::string_view text) { session::SessionWrite(ClassColouredText(text)); }

void GotoXY(int column, int row) {
  session::SessionGotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void DrawLine(const WhoPage& page, int line, int row) {
  const WhoRow shown = RowOfLine(page, line);
  GotoXY(6, row);
  WriteColoured(std::to_string(line));
  GotoXY(11, row);
  // A line that is not online shows its number and one text in the name column; returning here
  // also leaves out its tag mark.
  if (!shown.online) {
    WriteColoured(shown.activityText);
    return;
  }
  WriteColoured(shown.name);
  GotoXY(46, row);
  WriteColoured(shown.location);
  GotoXY(73, row);
  WriteColoured(shown.rateText);
  if (page.tags[line]) DrawTagMark(page, line);
  if (shown.activityShown) {
    GotoXY(13, row + 1);
    session::SessionWrite(ClassColouredText("\xC0 ") + ClassColouredText(shown.activityText));
  }
}

}  // namespace

int ScreenRowOf(int pageRow) { return pageRow * 2 + 6; }

void DrawTagMark(const WhoPage& page, int line) {
  // The mark stands on the second of the line's two rows: for the page's first line, row 9 under
  // the number on row 8.
  GotoXY(2, ScreenRowOf(line - page.firstLine + 1) + 1);
  session::SessionSetForeground(platform::kYellow);
  // The blank wipes an old mark, so the same call serves both setting and clearing a tag.
  session::SessionWrite(page.tags[line] ? kTagMark : " ");
}

std::string WhoTitle() { return "Who is online at " + door::State().bbsName; }

void ShowWhoHeader() {
  const std::string title = WhoTitle();
  const int pad = list_screen::TitleIndent(title);
  door::ShowBanner();
  session::SessionWriteLine();
  session::SessionWriteLine(CursorMove(pad) + ClassColouredText(title));
  session::SessionWrite(CursorMove(pad));
  session::SessionWriteLine(ClassColouredText(std::string(title.size(), kHorizontal)));
  session::SessionWriteLine();
  // The blanks put Location on column 46 and Baud on column 73, the columns DrawLine moves to;
  // change them together.
  door::WriteClassColoured("   Line  Username" + std::string(28, ' ') + "Location" +
                           std::string(19, ' ') + "Baud");
  session::SessionWriteLine();
  session::SessionWriteLine(ClassColouredText(std::string(79, kHorizontal)));
  session::SessionWriteLine();
}

void DrawWhoPage(int firstLine) {
  ShowWhoHeader();
  if (door::FileFailure failure = FillWhoPage(firstLine))
    platform::RunFileError(failure.error, failure.fileName);
  const WhoPage& page = Page();
  // Three lines raise the counter from 2 to 8: they stand on rows 8, 10 and 12, the same as
  // ScreenRowOf gives, and the rule follows on row 14. Seven lines bring the last help row to 24.
  int counter = 2;
  for (int line = page.firstLine; line <= page.lastLine; ++line) {
    counter += 2;
    DrawLine(page, line, counter + 4);
  }
  GotoXY(1, counter + 6);
  WriteColoured(std::string(79, kHorizontal));
  GotoXY(1, counter + 7);
  WriteColoured("   <Space> Tag entry   <A> Tag all entry   <8/2> Move cursor");
  WriteColoured("   <ESC> Quit");
  GotoXY(1, counter + 8);
  WriteColoured("   <W> Write Msg to all tagged entrys");
  WriteColoured("  <Page Up/Down> move to least/next page");
  // Started last, so the time taken to load and draw the page is not part of the wait.
  StartRefreshTimer();
}

}  // namespace who_online
