// A file operation of a list that failed: the DOS error, the file's full
// name and the step it failed at. The screens end the program with it; the
// export tells the person at the host.
#pragma once

#include <string>

namespace door {

enum class FileStage { kOpening, kReading, kClosing };

struct FileFailure {
  int error = 0;  // 0: nothing failed
  std::string fileName;
  FileStage stage = FileStage::kReading;

  explicit operator bool() const { return error != 0; }
};

}  // namespace door
