// Runs a piece of a test in a child process without root's right to override
// file permissions, so that "access denied" paths can be tested as root too.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

// Makes directory searchable for others, forks, drops to user nobody when
// running as root, and returns body's result (0..254), or -1 when the child
// could not be run that way.
template <typename Body>
int RunUnprivileged(const std::string& directory, Body body) {
  std::filesystem::permissions(
      directory, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

}  // namespace test_support
