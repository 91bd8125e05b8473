// Detection of the BBS that started the door: the first kind whose
// environment variable names a directory holding its identifying file at
// exactly the identifying size.
#include "session/bbs_detect.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/environment.h"
#include "platform/file_run_error.h"
#include "platform/host_notice.h"
#include "session/session_info.h"
#include "session/utility.h"

namespace session {
namespace {

// Opens a kind's identifying file: 0 and its size (-1 when that cannot be
// read), or the DOS error of the open.
int IdentifyingFileSize(const std::string& name, int64_t* size) {
  *size = -1;
  platform::DosFile file;
  const int error = platform::DosOpen(name, platform::kOpenReadOnly, &file);
  if (error != 0) return error;
  if (platform::DosFileSize(file, size) != 0) *size = -1;
  (void)platform::DosClose(file);  // read-only: a failing close loses nothing
  return 0;
}

}  // namespace

void FindBbsByEnvironment(uint8_t* kind, std::string* systemPath) {
  *kind = kBbsNone;
  systemPath->clear();
  for (uint8_t number = 1; number <= kBbsKindCount; ++number) {
    const BbsKindEntry& entry = BbsKind(number);
    std::string directory = platform::GetEnv(entry.environmentVariable);
    if (directory.empty()) continue;
    AddBackslash(directory);
    int64_t size = -1;
    if (IdentifyingFileSize(directory + entry.identifyingFile, &size) == 0 &&
        size == entry.identifyingSize) {
      *kind = number;
      *systemPath = directory;
      return;
    }
  }
}

std::string NoBbsFoundCause() {
  std::string cause;
  for (uint8_t number = 1; number <= kBbsKindCount; ++number) {
    const BbsKindEntry& entry = BbsKind(number);
    if (number > 1 &&
        std::string_view(BbsKind(number - 1).environmentVariable) == entry.environmentVariable) {
      continue;  // told with the kind before, which reads the same file
    }
    if (!cause.empty()) cause += "; ";
    std::string directory = platform::GetEnv(entry.environmentVariable);
    if (directory.empty()) {
      cause += std::string(entry.environmentVariable) + " is not set";
      continue;
    }
    cause += std::string(entry.environmentVariable) + "=" + directory + ": ";
    AddBackslash(directory);
    const std::string name = directory + entry.identifyingFile;
    const std::string hostPath = platform::HostPathOf(name);
    int64_t size = -1;
    const int error = IdentifyingFileSize(name, &size);
    if (error != 0) {
      cause += hostPath + ": " + platform::DosErrorCause(error);
    } else {
      cause += std::string(entry.identifyingFile) + " is " + std::to_string(size) + " bytes";
    }
    // The sizes of every kind that reads this variable's file.
    std::string sizes;
    for (uint8_t other = number; other <= kBbsKindCount; ++other) {
      const BbsKindEntry& kind = BbsKind(other);
      if (std::string_view(kind.environmentVariable) != entry.environmentVariable) break;
      sizes += std::string(sizes.empty() ? "; " : ", ") + kind.description + " has " +
               std::to_string(kind.identifyingSize);
    }
    cause += sizes;
  }
  return cause;
}

}  // namespace session
