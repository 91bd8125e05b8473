// WriteNodeMessages: the message typed once and written for each receiver.
#include "who_online/node_messages.h"

#include <array>

#include "door_core/class_coloured.h"
#include "door_core/door_state.h"
#include "door_core/exclusion_list.h"
#include "list_screen/continue_prompt.h"
#include "platform/dos_error.h"
#include "platform/dos_lock.h"
#include "platform/dos_whole_file.h"
#include "platform/file_run_error.h"
#include "session/session_info.h"
#include "session/session_log.h"
#include "session/session_output.h"
#include "who_online/who_draw.h"
#include "who_online/who_page.h"

namespace who_online {
namespace {

// Turns one typed message into CR LF text and adds it to a file for each receiver.
// WriteNodeMessages runs the steps in order: the editor, the text, a read of USERON.BBS,
// MessageReceivers to pick the records, then DeliverNodeMessage for each. The choice rests on the
// tags in the shared page, which the loop clears as it goes.
constexpr const char* kLineEnd = "\r\n";

void AddLine(std::string& text, std::string_view line) {
  text += line;
  text += kLineEnd;
}

// Holds the writers' lock of node messages (a lock file in the door's own
// directory) while one message is added, so that two lines writing to the
// same line at once both reach it. A lock that cannot be had within the
// caller's bound is given up: the message is written anyway.
class NodeMessageLock {
 public:
  NodeMessageLock() {
    (void)platform::DosLockFile(door::State().programDirectory + "NODEMSG.LCK",
                                platform::kCallerLockWaitSeconds, &lock_);
  }
  ~NodeMessageLock() {
    if (lock_.fd >= 0) (void)platform::DosClose(lock_);  // releases the lock
  }
  // A copy would hold the same descriptor, and its destructor would close it a second time.
  NodeMessageLock(const NodeMessageLock&) = delete;
  NodeMessageLock& operator=(const NodeMessageLock&) = delete;

 private:
  platform::DosFile lock_;
};

std::string ShownName(const formats::UserOnRecord& record) {
  return door::State().handleMode ? formats::UserOnAlias(record) : formats::UserOnName(record);
}

}  // namespace

const char kFileNotice[] = "   Who is online node message";

std::string NodeMessageText(std::string_view sender, const MessageLines& lines) {
  int count = kMessageLines;
  while (count > 0 && lines[count - 1].empty()) --count;
  if (count == 0) count = kMessageLines;

  std::string text;
  AddLine(text, std::string(8, ' ') + "MORV V1.00" + "+" + kFileNotice);
  AddLine(text, "");
  AddLine(text, std::string(sender) + "  said:");
  AddLine(text, "");
  for (int i = 0; i < count; ++i) AddLine(text, lines[i]);
  AddLine(text, "");
  AddLine(text, "\x0b]258\x01");
  return text;
}

std::string NodeMessageFileName(int line) {
  return door::State().raDirectory + "NODE" + std::to_string(line) + ".RA";
}

std::vector<formats::UserOnRecord> MessageReceivers(
    const std::vector<formats::UserOnRecord>& records) {
  const WhoPage& page = Page();
  std::array<int, kMaxLines + 1> shown;
  shown.fill(-1);
  for (size_t i = 0; i < records.size(); ++i) {
    const int line = formats::UserOnLine(records[i]);
    const std::string name = formats::UserOnName(records[i]);
    if (line < 1 || line > page.lineCount || name.empty() || !door::NameIsShown(name)) continue;
    shown[line] = static_cast<int>(i);
  }
  std::vector<formats::UserOnRecord> receivers;
  for (size_t i = 0; i < records.size(); ++i) {
    const int line = formats::UserOnLine(records[i]);
    // The range test must come first, as it guards the array index. Lines above the page's count
    // still hold -1 and match no record.
    if (line < 1 || line > kMaxLines || shown[line] != static_cast<int>(i)) continue;
    if (!page.tags[line]) continue;
    // The caller is left out here and not in the first pass, so an earlier record for the caller's
    // line does not take its place.
    if (formats::UserOnName(records[i]) == session::Info().userName) continue;
    receivers.push_back(records[i]);
  }
  return receivers;
}

int DeliverNodeMessage(int line, std::string_view text) {
  const std::string fileName = NodeMessageFileName(line);
  // Taken before the read and held until the function returns, after the replacement. Otherwise
  // two writers could read the same waiting text, and the later one would wipe out the other's
  // message.
  NodeMessageLock lock;
  std::string waiting;
  const int result = platform::DosReadBeforeReplacing(fileName, &waiting);
  // Returning here keeps a message that could not be read from being replaced by the new one
  // alone.
  if (result != platform::kDosOk) return result;
  return platform::DosReplaceFile(fileName, {waiting, text});
}

void WriteNodeMessages() {
  const MessageLines lines = MessageEditor();
  door::WriteClassColoured("Writing messages ...");
  session::SessionWriteLine();
  session::SessionWriteLine();

  const session::SessionInfo& info = session::Info();
  const std::string text =
      NodeMessageText(door::State().handleMode ? info.userAlias : info.userName, lines);
  // Read after the editor has closed, so the receivers come from the file as it stands when typing
  // ends.
  std::vector<formats::UserOnRecord> records;
  const std::string userOn = door::State().raDirectory + "USERON.BBS";
  int result = formats::ReadUserOnFile(userOn, &records);
  if (result != platform::kDosOk) platform::RunFileError(result, userOn);
  for (const formats::UserOnRecord& receiver : MessageReceivers(records)) {
    const int line = formats::UserOnLine(receiver);
    // The log takes the user name even in handle mode, while the screen shows the alias.
    session::SessionLog("MORV: Write Msg to " + formats::UserOnName(receiver));
    door::WriteClassColoured("to ");
    door::WriteClassColoured(ShownName(receiver));
    door::WriteClassColoured(" ... ");
    // The receivers are already a list of their own, so clearing a tag does not disturb the loop.
    // Tagged lines without a receiver are not touched here.
    Page().tags[line] = false;
    result = DeliverNodeMessage(line, text);
    if (result != platform::kDosOk) platform::RunFileError(result, NodeMessageFileName(line));
    door::WriteClassColoured(" Ok!");
    session::SessionWriteLine();
  }
  session::SessionWriteLine();
  list_screen::ListContinuePrompt();
  // Drawing the page also restarts the refresh timer, so the time spent typing does not count
  // towards the next redraw.
  DrawWhoPage(Page().firstLine);
}

}  // namespace who_online
