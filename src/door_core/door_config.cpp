// ReadConfig: MORV.CFG into the door's one ConfigRecord.
#include "door_core/door_config.h"

#include "door_core/door_state.h"
#include "platform/dos_error.h"
#include "platform/file_run_error.h"
#include "platform/state_reset.h"

namespace door {
namespace {

// Keeps the record that LoadConfig fills and Config() lends out; ReadConfig wraps LoadConfig and
// ends the program on a failure. State().programDirectory must be set before either.
formats::ConfigRecord config;

}  // namespace

FileFailure LoadConfig() {
  const std::string fileName = State().programDirectory + "MORV.CFG";
  return {formats::ReadConfigFile(fileName, &config), fileName};
}

void ReadConfig() {
  if (FileFailure failure = LoadConfig()) {
    // Only a missing file gets the hint; a short one, error 100, passes an empty text.
    platform::RunFileError(failure.error, failure.fileName,
                           failure.error == platform::kDosFileNotFound
                               ? "morvset (beside morv) creates it: choose EXIT & SAVE"
                               : "");
  }
}

const formats::ConfigRecord& Config() { return config; }

namespace {

// Its initialiser does the registering; the value itself is not read.
[[maybe_unused]] const bool kResetRegistered = platform::RegisterStateReset(
    platform::ResetStage::kState, [] { config = formats::ConfigRecord{}; });

}  // namespace

}  // namespace door
