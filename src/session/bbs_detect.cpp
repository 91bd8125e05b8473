// Detection of the BBS that started the door: the first kind whose
// environment variable names a directory holding its identifying file at
// exactly the identifying size.
#include "session/bbs_detect.h"

#include <cstdint>
#include <string>

#include "platform/dos_file.h"
#include "platform/environment.h"
#include "session/session_info.h"
#include "session/utility.h"

namespace session {

void FindBbsByEnvironment(uint8_t* kind, std::string* systemPath) {
  *kind = kBbsNone;
  systemPath->clear();
  for (uint8_t number = 1; number <= kBbsKindCount; ++number) {
    const BbsKindEntry& entry = BbsKind(number);
    std::string directory = platform::GetEnv(entry.environmentVariable);
    if (directory.empty()) continue;
    AddBackslash(directory);
    platform::DosFile file;
    if (platform::DosOpen(directory + entry.identifyingFile, platform::kOpenReadOnly, &file) != 0)
      continue;
    int64_t size = -1;
    bool sizeKnown = platform::DosFileSize(file, &size) == 0;
    (void)platform::DosClose(file);  // read-only: a failing close loses nothing
    if (sizeKnown && size == entry.identifyingSize) {
      *kind = number;
      *systemPath = directory;
      return;
    }
  }
}

}  // namespace session
