// The reason line of a failed file operation: the host path of the file and
// the cause, for run-time errors and for the failures the programs report in
// their own words.
#include "platform/file_run_error.h"

#include <sys/stat.h>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/file_calls.h"
#include "platform/host_notice.h"

namespace platform {

// Turns a DOS file name and an error code into the host path and cause of a reason line. The path
// is resolved first, because FileFailureCause may have to look at that very file for its size.
// FileFailureReason then gives the line and returns, while RunFileError passes the same parts to
// RunErrorFrom and does not return.
std::string HostPathOf(std::string_view dosName) {
  std::string hostPath;
  int result = ResolveDosPath(dosName, &hostPath);
  // A missing file still goes on with the resolved path, so the reason can name where it was
  // expected.
  if (result != kDosOk && result != kDosFileNotFound) return std::string(dosName);
  if (hostPath.empty() || hostPath[0] == '/') return hostPath;
  std::string directory = CurrentDirectory();
  // The root already ends in a separator: "/" gives "/A.CFG", "/opt" gives "/opt/A.CFG".
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory + hostPath;
}

std::string FileFailureCause(int code, std::string_view hostPath, int64_t recordSize) {
  struct stat st;
  // The file is examined only for kDosReadPastEnd; if stat fails or it is no regular file, the
  // general text is used.
  if (code != kDosReadPastEnd || Fs().stat(std::string(hostPath).c_str(), &st) != 0 ||
      !S_ISREG(st.st_mode)) {
    return DosErrorCause(code);
  }
  std::string cause = std::to_string(st.st_size) + " bytes, shorter than the ";
  cause += recordSize > 0 ? std::to_string(recordSize) + "-byte record read" : "record read";
  return cause;
}

namespace {

std::string CauseWithAdvice(int code, const std::string& hostPath, std::string_view advice) {
  std::string cause = FileFailureCause(code, hostPath);
  if (!advice.empty()) {
    cause += "; ";
    cause += advice;
  }
  return cause;
}

}  // namespace

void FileFailureReason(int code, std::string_view dosName, std::string_view advice) {
  std::string where = HostPathOf(dosName);
  HostReason(where, CauseWithAdvice(code, where, advice));
}

// Must not be inlined: the return address taken here has to be that of the code calling
// RunFileError, since it becomes the error address.
__attribute__((noinline)) void RunFileError(int code, std::string_view dosName,
                                            std::string_view advice) {
  std::string where = HostPathOf(dosName);
  RunErrorFrom(__builtin_return_address(0), code, where, CauseWithAdvice(code, where, advice));
}

}  // namespace platform
