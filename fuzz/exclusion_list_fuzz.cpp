// MV_BNAME.CTL as the door loads it: any file contents through the text-file
// reader into the ExclusionList. Every line that is no comment becomes one
// entry of at most 35 characters without a line end in it, and the names it
// holds are the ones hidden.
#include <string>
#include <vector>

#include "door_core/door_state.h"
#include "door_core/exclusion_list.h"
#include "fuzz_support.h"

namespace {

// The lines of the text as a DOS line read gives them: CR LF or LF ends one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CatchProgramEnds();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string path = fuzz::WriteScratchFile("MV_BNAME.CTL", text);
  door::ResetDoorStateForTesting();
  int end = fuzz::RunToEnd([&] { door::LoadExclusionList(path); });
  fuzz::Require(end == -1, "loading MV_BNAME.CTL ended the program");

  const std::vector<std::string>& entries = door::State().exclusionList;
  for (const std::string& entry : entries) {
    fuzz::Require(!entry.empty() && entry.size() <= door::kExclusionEntryLength,
                  "exclusion entry length");
    fuzz::Require(entry.find('\n') == std::string::npos, "exclusion entry holds a line end");
    fuzz::Require(!door::NameIsShown(entry), "an excluded name is shown");
  }
  // Lines without a bare CR inside are read as the simple model reads them.
  if (text.find('\r') == std::string::npos) {
    size_t expected = 0;
    for (const std::string& line : Lines(text)) expected += !line.empty() && line[0] != ';';
    fuzz::Require(entries.size() == expected, "exclusion entry count");
  }
  door::ReleaseExclusionList();
  return 0;
}
