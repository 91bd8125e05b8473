// ReadConfig: MORV.CFG into the door's one ConfigRecord.
#include "door/door_config.h"

#include "door/door_state.h"
#include "platform/exit_chain.h"

namespace door {
namespace {

formats::ConfigRecord config;

}  // namespace

void ReadConfig() {
  int error = formats::ReadConfigFile(State().programDirectory + "MORV.CFG", &config);
  if (error != 0) platform::RunError(error);
}

const formats::ConfigRecord& Config() { return config; }

void ResetConfigForTesting() { config = formats::ConfigRecord{}; }

}  // namespace door
