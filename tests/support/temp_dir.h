// A temporary directory for one test, created under $TMPDIR (or /tmp) and
// removed with everything in it when the object goes out of scope.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, without a trailing separator.
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string File(const std::string& name) const;
  // Creates the subdirectory (and its parents below path()); returns its path.
  std::string MakeSubdir(const std::string& name) const;

 private:
  std::string path_;
};

// A whole file as bytes (empty when it cannot be read), and a file written
// with exactly the given bytes.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

// Changes the current directory for a scope and goes back at its end.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& directory);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string previous_;
};

// Sets (or, with unset, removes) an environment variable for a scope and
// puts the previous state back at its end.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::string& value);
  static ScopedEnv Unset(const std::string& name);
  ~ScopedEnv();
  ScopedEnv(ScopedEnv&& other) noexcept;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ScopedEnv& operator=(ScopedEnv&&) = delete;

 private:
  ScopedEnv() = default;
  std::string name_;
  bool hadValue_ = false;
  std::string previous_;
  bool active_ = false;
};

}  // namespace test_support
