// Loading MV_BNAME.CTL into the ExclusionList and the test every list of the
// door applies to a user's name.
#include "door_core/exclusion_list.h"

#include "door_core/door_state.h"
#include "platform/file_run_error.h"
#include "platform/text_file.h"

namespace door {

void AddExclusionLine(std::string_view line) {
  if (line.empty() || line.front() == ';') return;
  State().exclusionList.emplace_back(line.substr(0, kExclusionEntryLength));
}

FileFailure ReadExclusionList(std::string_view fileName) {
  platform::TextReader reader;
  if (platform::TextOpenRead(fileName, &reader) != 0) return {};
  std::string line;
  while (!platform::TextEof(reader)) {
    int error = platform::TextReadLine(reader, &line);
    if (error != 0) {
      (void)platform::TextCloseRead(reader);  // the read's error is the one told
      return {error, std::string(fileName)};
    }
    AddExclusionLine(line);
  }
  return {platform::TextCloseRead(reader), std::string(fileName), FileStage::kClosing};
}

void LoadExclusionList(std::string_view fileName) {
  if (FileFailure failure = ReadExclusionList(fileName))
    platform::RunFileError(failure.error, failure.fileName);
}

void ReleaseExclusionList() {
  State().exclusionList.clear();
  State().exclusionList.shrink_to_fit();
}

bool NameIsShown(std::string_view userName) {
  for (const std::string& entry : State().exclusionList) {
    if (entry == userName) return false;
  }
  return true;
}

}  // namespace door
