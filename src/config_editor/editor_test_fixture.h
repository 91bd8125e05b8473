// Test fixture of the editor's screens: a directory of its own for MORV.CFG
// and SEMA.DAT, keys pushed in BIOS form, and two ways out of a run: the end
// of the program (Halt or RunError) and the moment the screen waits for a key
// that was not given, with the screen left as the sysop would see it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "config_editor/editor_files.h"
#include "formats/config_record.h"
#include "formats/semaphore_table.h"
#include "platform/exit_chain.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "platform/wait.h"
#include "support/process_state.h"
#include "support/temp_dir.h"
#include "textui/windows.h"

namespace config_editor {

struct KeysRanOut {};

namespace keys {
inline const std::string kUp("\0H", 2);
inline const std::string kDown("\0P", 2);
inline const std::string kLeft("\0K", 2);
inline const std::string kF1("\0;", 2);
inline const std::string kPageUp("\0I", 2);
inline const std::string kPageDown("\0Q", 2);
inline const std::string kInsert("\0R", 2);
inline const std::string kDelete("\0S", 2);
inline const std::string kEnter("\r");
inline const std::string kEscape("\x1b");
inline std::string Backspaces(int count) { return std::string(static_cast<size_t>(count), '\b'); }
}  // namespace keys

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    // Waiting for a key with none left ends the run here instead of blocking.
    platform::AddWaitSource({nullptr, []() -> bool { throw KeysRanOut{}; }, nullptr});
    EditorDirectory() = dir.path() + "/";
    EditorConfig() = formats::DefaultConfigRecord();
  }
  void TearDown() override { test_support::ResetProcessState(); }

  // Runs the screen with the keys; true when it waited for one more key.
  static bool RunUntilWaiting(const std::string& keys, const std::function<void()>& screen) {
    platform::PushKeysForTesting(keys);
    try {
      screen();
    } catch (const KeysRanOut&) {
      return true;
    }
    return false;
  }

  // Runs until the program ends; the exit code, or -1 when it waited for a key.
  static int RunUntilEnd(const std::string& keys, const std::function<void()>& program) {
    platform::PushKeysForTesting(keys);
    try {
      int code = test_support::EndCodeOf(program);
      return code == test_support::kProgramWentOn ? -2 : code;
    } catch (const KeysRanOut&) {
      return -1;
    }
  }

  std::string File(const std::string& name) const { return dir.File(name); }
  std::string ReadBytes(const std::string& name) const {
    return test_support::ReadBytes(dir.File(name));
  }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    test_support::WriteBytes(dir.File(name), bytes);
  }
  bool Exists(const std::string& name) const { return std::ifstream(dir.File(name)).good(); }

  // Characters of a row from a column on.
  static std::string ScreenText(int column, int row, int length) {
    return std::string(platform::ScreenRowText(row).substr(static_cast<size_t>(column - 1),
                                                           static_cast<size_t>(length)));
  }

  test_support::TempDir dir;
};

}  // namespace config_editor
