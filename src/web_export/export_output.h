// The export's standard output, written in large pieces: what is put is
// kept until 256 KiB have gathered or the end, so that a run that fails
// before its first rows, or within a short list, leaves nothing written.
#pragma once

#include <string>
#include <string_view>

namespace web_export {

struct ExportOutput {
  int fd = 1;
  std::string pending;
  int error = 0;  // errno of the first failed write; nothing is written after it
};

void Put(ExportOutput& output, std::string_view text);
// Writes what is pending; false once a write has failed.
bool Flush(ExportOutput& output);

}  // namespace web_export
