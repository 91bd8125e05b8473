// Temporary directories, and scoped changes of the current directory and of
// environment variables, for tests.
#include "support/temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace test_support {

TempDir::TempDir() {
  // An empty TMPDIR counts as unset; otherwise the pattern would start at the root directory.
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/morv-test-XXXXXX";
  // mkdtemp replaces the trailing X's in place, so it needs a writable, null-terminated copy;
  // afterwards the buffer holds the real name.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Directories a test made unreadable or unwritable are opened up first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The iterator yields a directory before it descends into it, so the rights added here are in
    // place when the next increment opens it.
    if (it->is_directory(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

// With read(2), not a stream: a file of /proc whose process ends while it
// is read fails with ESRCH, which a stream would throw as an exception.
std::string ReadBytes(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened gives the same result as an empty one.
  if (fd < 0) return bytes;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // End of file (0) and a read error both end the loop, and the bytes read so far are kept.
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

std::string TempDir::MakeSubdir(const std::string& name) const {
  std::string dir = File(name);
  std::filesystem::create_directories(dir);
  return dir;
}

ScopedChdir::ScopedChdir(const std::string& directory) {
  char buffer[4096];
  // If getcwd fails, previous_ stays empty and the destructor does not change the directory.
  if (getcwd(buffer, sizeof buffer) != nullptr) previous_ = buffer;
  if (chdir(directory.c_str()) != 0) throw std::runtime_error("chdir " + directory);
}

ScopedChdir::~ScopedChdir() {
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    // The old directory vanished; stay where we are.
  }
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value)
    : name_(name), active_(true) {
  const char* old = std::getenv(name.c_str());
  // Kept apart from previous_, so that a variable set to an empty string is restored as empty and
  // not removed.
  hadValue_ = old != nullptr;
  // Copied before setenv, which may invalidate the pointer getenv returned.
  if (hadValue_) previous_ = old;
  setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv ScopedEnv::Unset(const std::string& name) {
  ScopedEnv env;
  env.name_ = name;
  env.active_ = true;
  const char* old = std::getenv(name.c_str());
  env.hadValue_ = old != nullptr;
  if (env.hadValue_) env.previous_ = old;
  unsetenv(name.c_str());
  return env;
}

ScopedEnv::ScopedEnv(ScopedEnv&& other) noexcept
    : name_(std::move(other.name_)),
      hadValue_(other.hadValue_),
      previous_(std::move(other.previous_)),
      active_(other.active_) {
  // Only the new object may restore the variable; the moved-from one would otherwise do so in its
  // destructor, while the scope is still running.
  other.active_ = false;
}

ScopedEnv::~ScopedEnv() {
  if (!active_) return;
  if (hadValue_) {
    // Each object restores what it found, so nested scopes on one variable must end in reverse
    // order.
    setenv(name_.c_str(), previous_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace test_support
