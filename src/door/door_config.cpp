// ReadConfig: MORV.CFG into the door's one ConfigRecord.
#include "door/door_config.h"

#include "door/door_state.h"
#include "platform/exit_chain.h"

namespace door {
namespace {

// Holds the one record that LoadConfig fills from MORV.CFG and Config() lends out by reference;
// State().programDirectory must be set first, since the path is built from it.
formats::ConfigRecord config;

}  // namespace

FileFailure LoadConfig() {
  const std::string fileName = State().programDirectory + "MORV.CFG";
  return {formats::ReadConfigFile(fileName, &config), fileName};
}

void ReadConfig() {
  if (FileFailure failure = LoadConfig()) platform::RunError(failure.error);
}

const formats::ConfigRecord& Config() { return config; }

void ResetConfigForTesting() { config = formats::ConfigRecord{}; }

}  // namespace door
