// Text files as a DOS program sees them: lines end in CR LF or a bare LF when
// read, are cut at 255 characters (the rest of the line skipped), and are
// written with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace platform {

constexpr size_t kMaxTextLine = 255;

struct TextReader {
  DosFile file;
  std::string buffer;
  size_t position = 0;
  bool endOfFile = false;
  int pendingError = 0;  // a read failure met by TextEof, given by the next line read
};

[[nodiscard]] int TextOpenRead(std::string_view name, TextReader* reader);
// Reads the next line into *line. At the end of the file *line is empty and
// the result is 0, as a DOS program's line read gives; TextEof tells.
[[nodiscard]] int TextReadLine(TextReader& reader, std::string* line);
// True at the end of the file. A read that fails while looking ahead is no
// end: TextEof is false and the next TextReadLine gives the error.
bool TextEof(TextReader& reader);
[[nodiscard]] int TextCloseRead(TextReader& reader);

struct TextWriter {
  DosFile file;
  std::string pending;
};

// Creates the file anew (an existing one, or a case variant, is replaced).
[[nodiscard]] int TextCreate(std::string_view name, TextWriter* writer);
// Opens an existing file for appending (2 when it does not exist).
[[nodiscard]] int TextOpenAppend(std::string_view name, TextWriter* writer);
// Opens the file for appending and creates it when it does not exist, never
// cutting it short: programs that create the same log at once all keep their
// lines.
[[nodiscard]] int TextOpenAppendOrCreate(std::string_view name, TextWriter* writer);
[[nodiscard]] int TextWrite(TextWriter& writer, std::string_view text);
[[nodiscard]] int TextWriteLine(TextWriter& writer, std::string_view text);  // text + CR LF
// Flushes and closes; a write that cannot complete gives 101.
[[nodiscard]] int TextCloseWrite(TextWriter& writer);

}  // namespace platform
