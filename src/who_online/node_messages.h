// Node messages: the "W" key of the who-is-online screen. The caller types
// one message, which is written as NODE<n>.RA into the BBS directory for
// every tagged line whose user the screen shows, with a BBS log line each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/useron_record.h"
#include "who_online/message_editor.h"

namespace who_online {

// The notice of a node message's first line: three blanks first.
extern const char kFileNotice[];

// The file's text, CR LF line ends: the head, the sender, the message lines
// up to the last that is not empty (all 18 when every line is empty), an
// empty line and the closing control line VT "]258" SOH.
std::string NodeMessageText(std::string_view sender, const MessageLines& lines);

// RaDirectory + "NODE" + the line number + ".RA".
std::string NodeMessageFileName(int line);

// The records that receive the message, in file order: for each line 1..N
// the record the screen shows (the last one with a name that no exclusion
// hides), when that line is tagged and its user is not the caller.
std::vector<formats::UserOnRecord> MessageReceivers(
    const std::vector<formats::UserOnRecord>& records);

// Writes the message to the line's file. A message still waiting there (a
// regular file the BBS has not shown yet) stays, and the new one follows it.
// 0 or the DOS error.
int DeliverNodeMessage(int line, std::string_view text);

// MessageEditor, the delivery to every receiver, the prompt, and the page
// drawn again with the cursor where it was.
void WriteNodeMessages();

}  // namespace who_online
