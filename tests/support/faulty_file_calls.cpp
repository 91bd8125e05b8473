// The counting and failing table of file calls that FaultyFileCalls installs:
// each call is counted and named, checked against the fault, and otherwise
// handed to the host's own call.
#include "support/faulty_file_calls.h"

#include <fcntl.h>

#include <cstring>
#include <map>

#include "platform/dos_error.h"
#include "platform/file_calls.h"

namespace test_support {
namespace {

// Puts a table in place of the platform's file calls that logs every call and makes chosen ones
// fail, so that code can be run against each failure in turn. The table's functions keep their
// counters and logs in these file-wide variables, which the FaultyFileCalls constructor resets
// before it installs the table. Only one such object can therefore be in use at a time, and its
// accessors read the shared state. ForEachFailingFileCall builds on this: it counts the calls of
// one run, then repeats the run with each call failing.
FileFault fault;
int calls = 0;
bool diskFull = false;        // a short write has been made: later writes fail
int writesStillFailing = -1;  // of those, how many yet (-1: all)
std::vector<std::string> names;
std::vector<std::string> paths;
// Name of the first call that the fault hit; later hits leave it alone, and empty means that none
// was hit.
std::string hitCall;
// Filled by open and openat, so that calls which get only a descriptor can be logged and matched
// by path. A descriptor obtained in another way has the path "".
std::map<int, std::string> descriptorPaths;
std::map<DIR*, std::string> directoryPaths;

const platform::FileCalls& Host() { return platform::HostFileCalls(); }

// Counts the call and tells whether it fails (errno then set).
bool Fails(const char* name, const std::string& path) {
  // Every call adds one name and one path, failing or not, so the same index in both lists
  // describes the same call and call n stands at n - 1.
  ++calls;
  names.emplace_back(name);
  paths.push_back(path);
  // Calls are numbered from 1, so a callNumber of 0 matches none. A path fault is not limited to
  // one call: it hits each call whose path contains the text.
  bool hit = calls == fault.callNumber ||
             (!fault.path.empty() && !path.empty() && path.find(fault.path) != std::string::npos);
  if (!hit) return false;
  if (hitCall.empty()) hitCall = name;
  errno = fault.error;
  return true;
}

std::string PathOf(int fd) {
  auto found = descriptorPaths.find(fd);
  return found == descriptorPaths.end() ? std::string() : found->second;
}

// The path a call relative to a directory descriptor names ("" names the
// descriptor's own file).
std::string AtPath(int directory, const char* path) {
  // With a descriptor opened as "/tmp/d", the path "x" gives "/tmp/d/x"; with AT_FDCWD it gives
  // "./x", and with an unknown descriptor just "x". An absolute path ignores the directory, as the
  // real call does.
  if (path[0] == '/') return path;
  std::string base = directory == AT_FDCWD ? "." : PathOf(directory);
  if (path[0] == '\0') return base;
  return base.empty() || base.back() == '/' ? base + path : base + "/" + path;
}

// The entries are matched to the members of platform::FileCalls by position, so their order must
// follow that struct. The string given to Fails is the name under which tests see the call.
const platform::FileCalls kFaultyCalls = {
    [](const char* path, int flags, mode_t mode) {
      if (Fails("open", path)) return -1;
      int fd = Host().open(path, flags, mode);
      if (fd >= 0) descriptorPaths[fd] = path;
      return fd;
    },
    [](int fd) {
      bool failed = Fails("close", PathOf(fd));
      // The real close below may change errno, so the injected value is kept and put back before
      // returning.
      int saved = errno;
      // Forgotten before the close, since the system may hand out the same number again for
      // another file.
      descriptorPaths.erase(fd);
      int result = Host().close(fd);  // a failing close still closes, as on Linux
      if (!failed) return result;
      errno = saved;
      return -1;
    },
    [](int fd, void* buffer, size_t size) -> ssize_t {
      if (Fails("read", PathOf(fd))) return -1;
      return Host().read(fd, buffer, size);
    },
    [](int fd, const void* data, size_t size) -> ssize_t {
      // After a short write with writesFailingAfterShort at 2, the next two writes fail, and the
      // third clears diskFull and is treated as usual. At -1 the count never reaches 0 and every
      // later write fails.
      if (diskFull && writesStillFailing == 0) diskFull = false;
      if (diskFull) {
        if (writesStillFailing > 0) --writesStillFailing;
        // Logged by hand because Fails would test the fault anew; the call still counts, which
        // keeps the numbering the same as the log.
        ++calls;
        names.emplace_back("write");
        paths.push_back(PathOf(fd));
        errno = fault.error;
        return -1;
      }
      if (Fails("write", PathOf(fd))) {
        if (!fault.shortWrite) return -1;
        diskFull = true;
        writesStillFailing = fault.writesFailingAfterShort;
        // A write of 100 bytes stores 50 and returns 50, as on a disk that fills up midway. A size
        // of 0 or 1 has no half to write, so that call fails outright with the errno set by Fails.
        if (size / 2 == 0) return -1;
        return Host().write(fd, data, size / 2);
      }
      return Host().write(fd, data, size);
    },
    [](int fd, off_t offset, int whence) -> off_t {
      if (Fails("lseek", PathOf(fd))) return -1;
      return Host().lseek(fd, offset, whence);
    },
    [](int fd, struct stat* st) {
      if (Fails("fstat", PathOf(fd))) return -1;
      return Host().fstat(fd, st);
    },
    [](const char* path, struct stat* st) {
      if (Fails("stat", path)) return -1;
      return Host().stat(path, st);
    },
    [](const char* path, struct stat* st) {
      if (Fails("lstat", path)) return -1;
      return Host().lstat(path, st);
    },
    [](const char* path, int mode) {
      if (Fails("access", path)) return -1;
      return Host().access(path, mode);
    },
    [](int fd, int command, int argument) {
      if (Fails("fcntl", PathOf(fd))) return -1;
      return Host().fcntl(fd, command, argument);
    },
    [](int fd) {
      if (Fails("fsync", PathOf(fd))) return -1;
      return Host().fsync(fd);
    },
    [](int fd, mode_t mode) {
      if (Fails("fchmod", PathOf(fd))) return -1;
      return Host().fchmod(fd, mode);
    },
    [](int fd, uid_t owner, gid_t group) {
      if (Fails("fchown", PathOf(fd))) return -1;
      return Host().fchown(fd, owner, group);
    },
    [](int fd, off_t length) {
      if (Fails("ftruncate", PathOf(fd))) return -1;
      return Host().ftruncate(fd, length);
    },
    [](int fd, int operation) {
      if (Fails("flock", PathOf(fd))) return -1;
      return Host().flock(fd, operation);
    },
    [](const char* from, const char* to) {
      // Both names go into one logged path, divided by a line feed, so a path fault matches the
      // source or the target.
      if (Fails("rename", std::string(from) + "\n" + to)) return -1;
      return Host().rename(from, to);
    },
    [](const char* path) {
      if (Fails("unlink", path)) return -1;
      return Host().unlink(path);
    },
    [](const char* from, const char* to) {
      if (Fails("link", std::string(from) + "\n" + to)) return -1;
      return Host().link(from, to);
    },
    [](const char* path, char* buffer, size_t size) -> ssize_t {
      if (Fails("readlink", path)) return -1;
      return Host().readlink(path, buffer, size);
    },
    [](const char* path) -> DIR* {
      if (Fails("opendir", path)) return nullptr;
      DIR* dir = Host().opendir(path);
      if (dir != nullptr) directoryPaths[dir] = path;
      return dir;
    },
    [](DIR* dir) -> struct dirent* {auto found = directoryPaths.find(dir);
// readdir returns null at the end of a directory too; only the errno set by Fails marks this as an
// error.
if (Fails("readdir", found == directoryPaths.end() ? std::string() : found->second)) {
  return nullptr;
}
return Host().readdir(dir);
}  // namespace
,
    [](DIR* dir) {
      auto found = directoryPaths.find(dir);
      bool failed =
          Fails("closedir", found == directoryPaths.end() ? std::string() : found->second);
      int saved = errno;
      // The entry is removed only after its path has been logged, and before closedir frees the
      // pointer, which a later opendir may return again.
      directoryPaths.erase(dir);
      int result = Host().closedir(dir);
      if (!failed) return result;
      errno = saved;
      return -1;
    },
    [](int directory, const char* path, int flags, mode_t mode) {
      // The full path is what gets logged and remembered, so later calls on the new descriptor
      // match a path fault just as after a plain open.
      const std::string full = AtPath(directory, path);
      if (Fails("openat", full)) return -1;
      int fd = Host().openat(directory, path, flags, mode);
      if (fd >= 0) descriptorPaths[fd] = full;
      return fd;
    },
    [](int directory, const char* path, char* buffer, size_t size) -> ssize_t {
      if (Fails("readlinkat", AtPath(directory, path))) return -1;
      return Host().readlinkat(directory, path, buffer, size);
    },
};  // namespace test_support

}  // namespace

FaultyFileCalls::FaultyFileCalls(FileFault chosen) {
  fault = std::move(chosen);
  calls = 0;
  diskFull = false;
  writesStillFailing = -1;
  names.clear();
  paths.clear();
  hitCall.clear();
  descriptorPaths.clear();
  directoryPaths.clear();
  // Installed last, once the state of any earlier object has been cleared.
  platform::SetFileCallsForTesting(&kFaultyCalls);
}

FaultyFileCalls::~FaultyFileCalls() { platform::SetFileCallsForTesting(nullptr); }

int FaultyFileCalls::Calls() const { return calls; }
const std::vector<std::string>& FaultyFileCalls::Names() const { return names; }
const std::vector<std::string>& FaultyFileCalls::Paths() const { return paths; }
bool FaultyFileCalls::Hit() const { return !hitCall.empty(); }
std::string FaultyFileCalls::HitCall() const { return hitCall; }

std::vector<std::string> FileCallsOf(const std::function<void()>& body) {
  FaultyFileCalls counting;
  body();
  // Returned as a copy, because the shared log is cleared by the next FaultyFileCalls.
  return counting.Names();
}

const std::vector<int>& InjectedErrors() {
  static const std::vector<int> errors = {EIO, EACCES, ENOSPC};
  return errors;
}

// The first run only counts the calls. If it makes 4, the three injected errors give 12 failing
// runs, with prepare called 13 times and check 12 times. The numbering holds only if body makes
// the same calls each time from the state that prepare sets up.
int ForEachFailingFileCall(const std::function<void()>& prepare, const std::function<int()>& body,
                           const std::function<void(const FaultRun&)>& check) {
  prepare();
  int count = static_cast<int>(FileCallsOf([&] { body(); }).size());
  for (int error : InjectedErrors()) {
    for (int n = 1; n <= count; ++n) {
      // Run before the table is installed, so its own file calls are neither counted nor made to
      // fail; it also undoes what the previous failing run left behind.
      prepare();
      FaultRun run;
      run.fault.callNumber = n;
      run.fault.error = error;
      // Only ENOSPC makes a write store half its data first; with the other errors a hit write
      // stores nothing.
      run.fault.shortWrite = error == ENOSPC;
      {
        // The inner block ends the object before check runs, so check can look at the files
        // without faults. hitCall has to be fetched inside it.
        FaultyFileCalls faults(run.fault);
        run.result = body();
        run.hitCall = faults.HitCall();
      }
      // Reads like "call 3 (write) fails with ENOSPC"; the brackets are empty when the run ended
      // before reaching call n.
      run.label = "call " + std::to_string(n) + " (" + run.hitCall + ") fails with " +
                  strerrorname_np(error);
      check(run);
    }
  }
  // The number of calls in the counting run; 0 tells the caller that check was never called.
  return count;
}

// The same errno may map to different DOS codes depending on the flag, so a code from either
// setting is accepted.
bool IsCodeOfError(int code, int error) {
  return code == platform::DosErrorFromErrno(error, false) ||
         code == platform::DosErrorFromErrno(error, true);
}

}  // namespace test_support
