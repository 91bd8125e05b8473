// ShowWhoHeader and DrawWhoPage over the session output, each text in the
// colours of its characters' classes.
#include "who_online/who_draw.h"

#include <string_view>
#include <vector>

#include "caller_lists/class_coloured_text.h"
#include "caller_lists/list_header.h"
#include "door/banner.h"
#include "door/class_coloured.h"
#include "door/door_config.h"
#include "door/door_state.h"
#include "door/exclusion_list.h"
#include "platform/dos_error.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "session/session_output.h"
#include "who_online/line_activity.h"
#include "who_online/refresh_timer.h"
#include "who_online/who_page.h"

namespace who_online {
namespace {

using caller_lists::ClassColouredText;

constexpr char kHorizontal = '\xC4';
constexpr const char* kTagMark = "\xFE";
constexpr uint8_t kYellow = 14;

// The configuration's text of each activity code 0..7, in code order (the
// file keeps them in another).
constexpr formats::ConfigText kActivityTexts[] = {
    formats::ConfigText::kBrowsingText,   formats::ConfigText::kUpDownloadText,
    formats::ConfigText::kMailText,       formats::ConfigText::kDoorText,
    formats::ConfigText::kChatText,       formats::ConfigText::kQuestionnaireText,
    formats::ConfigText::kConferenceText, formats::ConfigText::kNewUserText,
};

std::string CursorMove(int columns) { return "\x1b[" + std::to_string(columns) + "C"; }

void WriteColoured(std::string_view text) { session::SessionWrite(ClassColouredText(text)); }

void GotoXY(int column, int row) {
  session::SessionGotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void DrawLine(const WhoPage& page, int line, int row) {
  const formats::ConfigRecord& config = door::Config();
  const LineSlot& slot = page.slots[line - page.firstLine];
  GotoXY(6, row);
  WriteColoured(std::to_string(line));
  GotoXY(11, row);
  if (!slot.hasUser) {
    WriteColoured(slot.activityText);
    return;
  }
  WriteColoured(door::State().handleMode ? formats::UserOnAlias(slot.user)
                                         : formats::UserOnName(slot.user));
  GotoXY(46, row);
  WriteColoured(formats::UserOnLocation(slot.user));
  GotoXY(73, row);
  const uint16_t rate = formats::UserOnBaudRate(slot.user);
  WriteColoured(rate == 0 && formats::LocalTextOn(config)
                    ? formats::GetConfigText(config, formats::ConfigText::kLocalText)
                    : std::to_string(rate));
  if (page.tags[line]) {
    GotoXY(2, row + 1);
    session::SessionSetForeground(kYellow);
    session::SessionWrite(kTagMark);
  }
  if (formats::ActivityTextOn(config)) {
    GotoXY(13, row + 1);
    session::SessionWrite(ClassColouredText("\xC0 ") + ClassColouredText(slot.activityText));
  }
}

}  // namespace

int ScreenRowOf(int pageRow) { return pageRow * 2 + 6; }

void ShowWhoHeader() {
  const std::string title = "Who is online at " + door::State().bbsName;
  const int pad = caller_lists::TitleIndent(title);
  door::ShowBanner();
  session::SessionWriteLine();
  session::SessionWriteLine(CursorMove(pad) + ClassColouredText(title));
  session::SessionWrite(CursorMove(pad));
  session::SessionWriteLine(ClassColouredText(std::string(title.size(), kHorizontal)));
  session::SessionWriteLine();
  door::WriteClassColoured("   Line  Username" + std::string(28, ' ') + "Location" +
                           std::string(19, ' ') + "Baud");
  session::SessionWriteLine();
  session::SessionWriteLine(ClassColouredText(std::string(79, kHorizontal)));
  session::SessionWriteLine();
}

std::optional<std::string> ActivityTextOf(const formats::ConfigRecord& config,
                                          const formats::UserOnRecord& record) {
  const uint8_t code = formats::UserOnActivityCode(record);
  if (code < std::size(kActivityTexts)) return formats::GetConfigText(config, kActivityTexts[code]);
  if (code == formats::kOwnActivityText) return formats::UserOnActivityText(record);
  return std::nullopt;
}

void FillWhoPage(int firstLine) {
  WhoPage& page = Page();
  ShowPageFrom(page, firstLine);
  page.slots.fill(LineSlot{});
  const formats::ConfigRecord& config = door::Config();

  std::vector<formats::UserOnRecord> records;
  const std::string fileName = door::State().raDirectory + "USERON.BBS";
  const int result = formats::ReadUserOnFile(fileName, &records);
  if (result != platform::kDosOk) platform::RunFileError(result, fileName);
  for (const formats::UserOnRecord& record : records) {
    const std::string name = formats::UserOnName(record);
    LineSlot* slot = SlotOfLine(page, formats::UserOnLine(record));
    if (slot == nullptr || name.empty() || !door::NameIsShown(name)) continue;
    // A later record for the line replaces an earlier one, its activity too.
    *slot = LineSlot{record, true};
    if (!formats::ActivityTextOn(config)) continue;
    if (std::optional<std::string> text = ActivityTextOf(config, record)) {
      slot->activityText = *text;
    }
  }

  LookupLineActivity(page.firstLine);

  const std::string noUserText = formats::GetConfigText(config, formats::ConfigText::kNoUserText);
  for (LineSlot& slot : page.slots) {
    if (!slot.hasUser) slot.activityText = noUserText;
  }
}

void DrawWhoPage(int firstLine) {
  ShowWhoHeader();
  FillWhoPage(firstLine);
  const WhoPage& page = Page();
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
  StartRefreshTimer();
}

}  // namespace who_online
