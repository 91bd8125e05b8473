// Environment variables, current directory, program path, parameters.
#include "platform/environment.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/state_reset.h"

namespace platform {
namespace {

// Asks the host afresh for the variable, the directory or the program path at each call, while the
// parameters live in one vector that SetCommandLine or a test fills and a state reset empties.
std::vector<std::string> parameters;

}  // namespace

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the returned length alone bounds the string.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

void SetCommandLine(int argc, char** argv) {
  // With argc 3 the range is argv + 1 to argv + 3, two parameters; with argc 0 both ends are argv
  // and the list is empty.
  parameters.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void SetParametersForTesting(std::vector<std::string> params) { parameters = std::move(params); }
const std::vector<std::string>& Parameters() { return parameters; }

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { parameters.clear(); });

}  // namespace

}  // namespace platform
