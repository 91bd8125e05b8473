// Text files in the DOS manner: lines read through a buffer, ended by CR LF or
// a bare LF and cut to 255 characters; lines written with CR LF, collected in
// a buffer and written in large pieces.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_calls.h"
#include "platform/host_open.h"

namespace platform {
namespace {

constexpr size_t kReadChunk = 16 * 1024;
constexpr size_t kWriteChunk = 16 * 1024;

// Brings the next piece of the file into the buffer; *gotMore tells whether
// any byte arrived.
int Fill(TextReader& reader, bool* gotMore) {
  *gotMore = false;
  if (reader.endOfFile) return kDosOk;
  reader.buffer.erase(0, reader.position);
  reader.position = 0;
  size_t old = reader.buffer.size();
  reader.buffer.resize(old + kReadChunk);
  size_t got = 0;
  int result = DosRead(reader.file, reader.buffer.data() + old, kReadChunk, &got);
  reader.buffer.resize(old + got);
  *gotMore = got > 0;
  if (result == kDosReadPastEnd) {
    reader.endOfFile = true;
    result = kDosOk;
  }
  return result;
}

// A write that runs out of room part way is taken back, so that the file
// ends where it ended before (a log keeps whole lines); not when something
// was appended behind the part meanwhile, which would go with it.
void TakeBackPart(TextWriter& writer, size_t part) {
  off_t end = Fs().lseek(writer.file.fd, 0, SEEK_CUR);
  struct stat st;
  if (end < static_cast<off_t>(part) || Fs().fstat(writer.file.fd, &st) != 0 || st.st_size != end)
    return;
  (void)Fs().ftruncate(writer.file.fd, end - static_cast<off_t>(part));  // the write's error counts
}

int Flush(TextWriter& writer) {
  if (writer.pending.empty()) return kDosOk;
  size_t written = 0;
  int result = DosWrite(writer.file, writer.pending.data(), writer.pending.size(), &written);
  if (result != kDosOk && written > 0) TakeBackPart(writer, written);
  writer.pending.clear();
  return result;
}

int FlushWhenFull(TextWriter& writer) {
  return writer.pending.size() >= kWriteChunk ? Flush(writer) : kDosOk;
}

}  // namespace

int TextOpenRead(std::string_view name, TextReader* reader) {
  reader->buffer.clear();
  reader->position = 0;
  reader->endOfFile = false;
  reader->pendingError = kDosOk;
  return DosOpen(name, kOpenReadOnly, &reader->file);
}

int TextReadLine(TextReader& reader, std::string* line) {
  line->clear();
  if (reader.pendingError != kDosOk) {
    int error = reader.pendingError;
    reader.pendingError = kDosOk;
    return error;
  }
  size_t rawLength = 0;  // the line's bytes before its LF, however many
  bool endsInCr = false;
  bool endsInLf = false;
  for (;;) {
    if (reader.position == reader.buffer.size()) {
      bool gotMore;
      int result = Fill(reader, &gotMore);
      if (result != kDosOk) return result;
      if (!gotMore) break;  // a last line without a line end is a line too
    }
    const char* start = reader.buffer.data() + reader.position;
    size_t available = reader.buffer.size() - reader.position;
    const char* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
    size_t take = lineFeed != nullptr ? static_cast<size_t>(lineFeed - start) : available;
    // One byte beyond the maximum is kept: it may be the CR of the line end.
    if (line->size() <= kMaxTextLine) {
      line->append(start, std::min(take, kMaxTextLine + 1 - line->size()));
    }
    if (take > 0) endsInCr = start[take - 1] == '\r';
    rawLength += take;
    reader.position += take;
    if (lineFeed != nullptr) {
      ++reader.position;
      endsInLf = true;
      break;
    }
  }
  if (endsInLf && endsInCr && rawLength <= kMaxTextLine + 1) line->pop_back();  // CR LF
  if (line->size() > kMaxTextLine) line->resize(kMaxTextLine);
  return kDosOk;
}

bool TextEof(TextReader& reader) {
  if (reader.position < reader.buffer.size() || reader.pendingError != kDosOk) return false;
  bool gotMore = false;
  reader.pendingError = Fill(reader, &gotMore);
  return !gotMore && reader.pendingError == kDosOk;
}

int TextCloseRead(TextReader& reader) {
  reader.buffer.clear();
  reader.position = 0;
  reader.endOfFile = false;
  reader.pendingError = kDosOk;
  return DosClose(reader.file);
}

int TextCreate(std::string_view name, TextWriter* writer) {
  writer->pending.clear();
  return DosCreate(name, &writer->file);
}

// The file is opened for appending (O_APPEND), so lines that other programs
// append to the same file at the same time are not overwritten.
int TextOpenAppend(std::string_view name, TextWriter* writer) {
  writer->pending.clear();
  int result = DosOpen(name, kOpenWriteOnly, &writer->file);
  if (result != kDosOk) return result;
  int flags = Fs().fcntl(writer->file.fd, F_GETFL, 0);
  if (flags == -1 || Fs().fcntl(writer->file.fd, F_SETFL, flags | O_APPEND) == -1) {
    result = DosErrorFromErrno(errno);
    (void)DosClose(writer->file);  // the fcntl's error is the one given
  }
  return result;
}

int TextOpenAppendOrCreate(std::string_view name, TextWriter* writer) {
  writer->pending.clear();
  std::string hostPath;
  int result = ResolveForCreate(name, &hostPath);
  if (result != kDosOk) return result;
  int fd = -1;
  result = OpenHostFile(hostPath, O_WRONLY | O_APPEND | O_CREAT, 0666, LinkRule::kTrustedOnly, &fd);
  if (result != kDosOk) return result == kDosFileNotFound ? kDosPathNotFound : result;
  writer->file = DosFile{fd, hostPath};
  return kDosOk;
}

int TextWrite(TextWriter& writer, std::string_view text) {
  writer.pending.append(text);
  return FlushWhenFull(writer);
}

int TextWriteLine(TextWriter& writer, std::string_view text) {
  writer.pending.append(text);
  writer.pending.append("\r\n");
  return FlushWhenFull(writer);
}

int TextCloseWrite(TextWriter& writer) {
  int result = Flush(writer);
  int closed = DosClose(writer.file);
  return result != kDosOk ? result : closed;
}

}  // namespace platform
