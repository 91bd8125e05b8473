// Test support for the file layer: a fresh directory under /tmp per test,
// removed afterwards, with the drive variables and the current directory put
// back; helpers to lay out and inspect files there.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/unprivileged.h"

namespace platform {

class DosFilesTest : public ::testing::Test {
 protected:
  static constexpr uid_t kForeignUid = 65534;  // nobody: never the root the planting runs as

  void SetUp() override {
    char pattern[] = "/tmp/morv-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    savedCwd = std::filesystem::current_path();
    unsetenv("MORV_DRIVE_C");
    unsetenv("MORV_DRIVE_D");
  }

  void TearDown() override {
    std::filesystem::current_path(savedCwd);
    unsetenv("MORV_DRIVE_C");
    unsetenv("MORV_DRIVE_D");
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root, ignored);
  }

  void MapDriveC() { setenv("MORV_DRIVE_C", root.c_str(), 1); }

  std::string Path(std::string_view relative) const { return root + "/" + std::string(relative); }

  void MakeDir(std::string_view relative) { std::filesystem::create_directories(Path(relative)); }

  void MakeFile(std::string_view relative, std::string_view contents = "") {
    std::filesystem::path path = Path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }

  std::string ReadFile(std::string_view relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The names in a directory of the test, sorted.
  std::vector<std::string> Entries(std::string_view relative = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A symbolic link at relative that belongs to another uid. Only root can
  // give a link away (lchown); elsewhere *whyNot says so and false returns.
  bool PlantForeignLink(const std::string& target, std::string_view relative, std::string* whyNot) {
    if (geteuid() != 0) {
      *whyNot = "planting a link of another uid needs root (lchown)";
      return false;
    }
    std::filesystem::create_symlink(target, Path(relative));
    if (lchown(Path(relative).c_str(), kForeignUid, kForeignUid) != 0) {
      *whyNot = "lchown of the planted link failed";
      return false;
    }
    return true;
  }

  template <typename Body>
  int RunUnprivileged(Body body) {
    return test_support::RunUnprivileged(root, body);
  }

  std::string root;
  std::filesystem::path savedCwd;
};

}  // namespace platform
