// Gathered writes to the export's output.
#include "web_export/export_output.h"

#include <unistd.h>

#include <cerrno>

namespace web_export {
namespace {

// Put gathers text in pending and calls Flush at the limit, ignoring its result; error stays set,
// so the caller's last Flush still reports an earlier failure.
constexpr size_t kFlushBytes = 256 * 1024;

}  // namespace

void Put(ExportOutput& output, std::string_view text) {
  output.pending += text;
  if (output.pending.size() >= kFlushBytes) (void)Flush(output);
}

bool Flush(ExportOutput& output) {
  size_t done = 0;
  while (output.error == 0 && done < output.pending.size()) {
    ssize_t written = write(output.fd, output.pending.data() + done, output.pending.size() - done);
    // An interrupted write took nothing, so it is repeated from the same offset.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      output.error = written < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(written);
  }
  output.pending.clear();
  return output.error == 0;
}

}  // namespace web_export
