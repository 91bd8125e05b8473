// A fixture for the who-is-online tests: the door's run state with its
// program directory and BBS directory in a fresh temporary directory, a
// MORV.CFG read from there, a fake clock, output captured as the caller gets
// it, and the program's end turned into an exception.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door_core/door_config.h"
#include "door_core/door_state.h"
#include "door_core/door_test_fixture.h"
#include "formats/config_record.h"
#include "formats/semaphore_table.h"
#include "platform/clock.h"
#include "platform/exit_chain.h"
#include "platform/keyboard.h"
#include "session/session_input.h"
#include "support/bbs_files.h"
#include "support/process_state.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "who_online/who_page.h"

namespace who_online {

namespace ts = test_support;

using test_support::EndCodeOf;
using test_support::ProgramEnd;

struct SemaphoreFields {
  std::string line;
  std::string semaphore;
  std::string message;
};

class WhoTest : public door::SessionOutputTest {
 protected:
  void SetUp() override {
    door::SessionOutputTest::SetUp();
    clock_.Set(12, 0, 0);
    platform::SetClockForTesting(&clock_);
    programDir_ = root_.MakeSubdir("door") + "/";
    raDir_ = root_.MakeSubdir("ra") + "/";
    door::State().programDirectory = programDir_;
    door::State().raDirectory = raDir_;
    door::State().bbsName = "Lantern Point BBS";
    config_ = formats::DefaultConfigRecord();
    formats::SetNumberOfLines(config_, 25);
    WriteConfig();
    WriteSemaphores({});
  }

  void TearDown() override { door::SessionOutputTest::TearDown(); }

  // Writes config_ as MORV.CFG and reads it as the door does.
  void WriteConfig() {
    ASSERT_EQ(formats::WriteConfigFile(programDir_ + "MORV.CFG", config_), 0);
    door::ReadConfig();
  }

  static formats::SemaphoreRecord Semaphore(const SemaphoreFields& fields) {
    formats::SemaphoreRecord record;
    for (size_t i = 0; i < record.bytes.size(); ++i) record.bytes[i] = ts::FillerByte(i);
    formats::SetSemaphoreLine(record, fields.line);
    formats::SetSemaphoreName(record, fields.semaphore);
    formats::SetSemaphoreMessage(record, fields.message);
    return record;
  }

  static std::string SemaphoreBytes(const std::vector<SemaphoreFields>& records) {
    std::string bytes;
    for (const SemaphoreFields& fields : records) {
      formats::SemaphoreRecord record = Semaphore(fields);
      bytes.append(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
    }
    return bytes;
  }

  void WriteSemaphores(const std::vector<SemaphoreFields>& records) {
    ts::WriteBytes(programDir_ + "SEMA.DAT", SemaphoreBytes(records));
  }

  void WriteUserOn(const std::vector<ts::UserOnFields>& records) {
    ts::WriteUserOnBbs(raDir_, records);
  }

  static ts::UserOnFields User(const std::string& name, uint8_t line, uint8_t code = 0) {
    ts::UserOnFields fields;
    fields.userName = name;
    fields.alias = "Alias " + name.substr(0, name.find(' '));
    fields.line = line;
    fields.baudRate = 9600;
    fields.location = "Town of " + name.substr(0, name.find(' '));
    fields.activityCode = code;
    return fields;
  }

  // What the caller was sent, without the ANSI sequences (texts written
  // character by character in class colours read as one text again).
  std::string CapturedPlain() { return test_support::WithoutAnsi(Captured()); }

  // Screen text: the length characters from the column of the row; a text
  // without its trailing blanks; the rest of the row from the column, trimmed.
  static std::string At(int column, int row, size_t length) {
    return Row(row).substr(column - 1, length);
  }
  static std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  static std::string From(int column, int row) { return Trimmed(Row(row).substr(column - 1)); }

  // Creates an empty file (a semaphore) at the path.
  static void Touch(const std::string& path) { ts::WriteBytes(path, ""); }

  platform::FakeClock clock_;
  ts::TempDir root_;
  std::string programDir_;
  std::string raDir_;
  formats::ConfigRecord config_;
};

}  // namespace who_online
