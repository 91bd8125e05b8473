// The who-is-online page filled from the BBS's and the door's files, and the
// rows of its lines.
#include "who_online/who_rows.h"

#include <vector>

#include "door_core/door_config.h"
#include "door_core/door_state.h"
#include "door_core/exclusion_list.h"
#include "platform/dos_error.h"
#include "who_online/line_activity.h"

namespace who_online {
namespace {

// The configuration's text of each activity code 0..7, in code order (the
// file keeps them in another).
constexpr formats::ConfigText kActivityTexts[] = {
    formats::ConfigText::kBrowsingText,   formats::ConfigText::kUpDownloadText,
    formats::ConfigText::kMailText,       formats::ConfigText::kDoorText,
    formats::ConfigText::kChatText,       formats::ConfigText::kQuestionnaireText,
    formats::ConfigText::kConferenceText, formats::ConfigText::kNewUserText,
};

}  // namespace

std::optional<std::string> ActivityTextOf(const formats::ConfigRecord& config,
                                          const formats::UserOnRecord& record) {
  const uint8_t code = formats::UserOnActivityCode(record);
  // The code can be any byte, so it is checked against the table's size before it is used as the
  // index.
  if (code < std::size(kActivityTexts)) return formats::GetConfigText(config, kActivityTexts[code]);
  if (code == formats::kOwnActivityText) return formats::UserOnActivityText(record);
  // For the caller this means that the slot keeps its ~, as with code 9.
  return std::nullopt;
}

// The order of the steps matters: clear the slots, place the users, apply the semaphores, then
// give the empty lines their text. When a file cannot be read, the page has already moved to
// firstLine and its slots are cleared or only partly filled.
door::FileFailure FillWhoPage(int firstLine) {
  WhoPage& page = Page();
  ShowPageFrom(page, firstLine);
  // Otherwise a user of the page shown before would stay in a slot for which no record comes now.
  page.slots.fill(LineSlot{});
  const formats::ConfigRecord& config = door::Config();

  const std::string fileName = door::State().raDirectory + "USERON.BBS";
  std::vector<formats::UserOnRecord> records;
  const int result = formats::ReadUserOnFile(fileName, &records);
  if (result != platform::kDosOk) return {result, fileName};
  for (const formats::UserOnRecord& record : records) {
    const std::string name = formats::UserOnName(record);
    LineSlot* slot = SlotOfLine(page, formats::UserOnLine(record));
    if (slot == nullptr || name.empty() || !door::NameIsShown(name)) continue;
    // A later record for the line replaces an earlier one, its activity too.
    *slot = LineSlot{record, true};
    // With the texts off the slot keeps its ~, which RowOfLine marks as not to be shown for a
    // user.
    if (!formats::ActivityTextOn(config)) continue;
    if (std::optional<std::string> text = ActivityTextOf(config, record)) {
      slot->activityText = *text;
    }
  }

  // Comes after the users are placed, so that a semaphore's text takes the place of a user's
  // activity text.
  if (door::FileFailure failure = ApplyLineActivity(page.firstLine)) return failure;

  const std::string noUserText = formats::GetConfigText(config, formats::ConfigText::kNoUserText);
  // Comes last, so that it replaces a text a semaphore has put on a line without a user.
  for (LineSlot& slot : page.slots) {
    if (!slot.hasUser) slot.activityText = noUserText;
  }
  return {};
}

WhoRow RowOfLine(const WhoPage& page, int line) {
  const formats::ConfigRecord& config = door::Config();
  // The line must be on the filled page, as the index is taken without a check.
  const LineSlot& slot = page.slots[line - page.firstLine];
  WhoRow row;
  row.line = line;
  row.online = slot.hasUser;
  row.activityText = slot.activityText;
  row.activityShown = !slot.hasUser || formats::ActivityTextOn(config);
  // The name, location and rate text of an empty line stay empty.
  if (!slot.hasUser) return row;
  row.name =
      door::State().handleMode ? formats::UserOnAlias(slot.user) : formats::UserOnName(slot.user);
  row.location = formats::UserOnLocation(slot.user);
  row.rate = formats::UserOnBaudRate(slot.user);
  row.rateText = row.rate == 0 && formats::LocalTextOn(config)
                     ? formats::GetConfigText(config, formats::ConfigText::kLocalText)
                     : std::to_string(row.rate);
  return row;
}

// Starts the shared page state over, so tags and cursor are reset, and leaves it on the last page
// filled. After a failure, visit has already been called for the pages before.
door::FileFailure ForEachWhoRow(const std::function<void(const WhoRow& row)>& visit) {
  StartPage(CoveredLines(formats::NumberOfLines(door::Config())));
  WhoPage& page = Page();
  // With 10 lines the pages begin at 1 and 8, and the second gives rows 8 to 10.
  for (int first = 1; first <= page.lineCount; first += kLinesPerPage) {
    if (door::FileFailure failure = FillWhoPage(first)) return failure;
    for (int line = page.firstLine; line <= page.lastLine; ++line) visit(RowOfLine(page, line));
  }
  return {};
}

}  // namespace who_online
