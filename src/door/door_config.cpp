// ReadConfig: MORV.CFG into the door's one ConfigRecord.
#include "door/door_config.h"

#include "door/door_state.h"
#include "platform/dos_error.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"

namespace door {
namespace {

formats::ConfigRecord config;

}  // namespace

void ReadConfig() {
  const std::string name = State().programDirectory + "MORV.CFG";
  int error = formats::ReadConfigFile(name, &config);
  if (error == platform::kDosFileNotFound) {
    platform::RunFileError(error, name, "morvset (beside morv) creates it: choose EXIT & SAVE");
  }
  if (error != 0) platform::RunFileError(error, name);
}

const formats::ConfigRecord& Config() { return config; }

void ResetConfigForTesting() { config = formats::ConfigRecord{}; }

}  // namespace door
