// Writes a starting corpus for every harness into the directory given as the
// first argument (one subdirectory per harness): well-formed BBS files built
// by the test support's writers, so the fuzzer starts from records a BBS
// really writes and not from nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/archive_record.h"
#include "formats/config_record.h"
#include "formats/semaphore_table.h"
#include "formats/useron_record.h"
#include "support/bbs_files.h"
#include "support/last_call_file.h"

namespace {

namespace ts = test_support;

std::filesystem::path root;

void Seed(const std::string& harness, const std::string& name, const std::string& bytes) {
  std::filesystem::path dir = root / harness;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string Text(const ts::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

template <typename Record>
std::string Text(const Record& record) {
  return std::string(record.bytes.begin(), record.bytes.end());
}

// The first byte of a start-up input chooses its case (the order of the
// harness's table); the rest is that file.
void StartupSeeds() {
  ts::ConfigRaFields ra2;
  ra2.logFile = "/bbs/RA.LOG";
  ts::ConfigRaFields ra111 = ra2;
  ra111.size = ts::kConfigRa111Size;
  ra111.userFilesDirectory = "/bbs/users";
  ts::DorInfoFields caller;
  std::vector<std::string> files = {
      Text(ts::ExitInfoBbs({})),
      Text(ts::ConfigPro({})),
      Text(ts::ModemPro({1})),
      ts::DorInfo({}),
      Text(ts::ExitInfoBbs({})),
      Text(ts::ConfigRa(ra2)),
      ts::DorInfo({}),
      Text(ts::ExitInfoRa111({})),
      Text(ts::ConfigRa(ra111)),
      Text(ts::UsersXiBbs(1)),
      Text(ts::ExitInfoSbbs({})),
      Text(ts::ConfigBbs({})),
      Text(ts::SUsersBbs(1)),
      ts::DorInfo(caller),
      Text(ts::ExitInfoEzy({})),
      Text(ts::ConstantEzy({})),
      Text(ts::ConfigEzy({"/bbs/logs"})),
  };
  for (size_t i = 0; i < files.size(); ++i) {
    Seed("session_startup_fuzz", "case" + std::to_string(i), std::string(1, char(i)) + files[i]);
  }
}

// A screen input: the case (the order of the harness's table), the length of
// the file's bytes (16 bits), the file, the caller's keys.
std::string ScreenInput(int screenCase, const std::string& file, const std::string& keys) {
  std::string input(1, static_cast<char>(screenCase));
  input += static_cast<char>(file.size() & 0xFF);
  input += static_cast<char>(file.size() >> 8 & 0xFF);
  return input + file + keys;
}

void ScreenSeeds(const std::string& userOn, const std::string& semaphores,
                 const std::string& lastCalls, const std::string& archive) {
  // Down twice, tag, page down, up, write a message, Escape.
  const std::string whoKeys = "\x1b[B\x1b[B \x1b[6~\x1b[Aw Hello there\r\x1b\x1b";
  std::string config = Text(formats::DefaultConfigRecord());
  Seed("door_screens_fuzz", "who_useron", ScreenInput(0, userOn, whoKeys));
  Seed("door_screens_fuzz", "who_sema", ScreenInput(1, semaphores, whoKeys));
  Seed("door_screens_fuzz", "who_config", ScreenInput(2, config, whoKeys));
  Seed("door_screens_fuzz", "today", ScreenInput(3, lastCalls, "\r\r\r"));
  Seed("door_screens_fuzz", "save_lastcall", ScreenInput(4, lastCalls, ""));
  Seed("door_screens_fuzz", "save_archive", ScreenInput(5, archive, ""));
  Seed("door_screens_fuzz", "caller_last", ScreenInput(6, archive, "\r\r"));
  Seed("door_screens_fuzz", "caller_new", ScreenInput(7, archive, "\r\r"));
  Seed("door_screens_fuzz", "caller_date", ScreenInput(8, archive, "03-01-94\r\r\r"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus directory>\n");
    return 2;
  }
  root = argv[1];

  Seed("config_record_fuzz", "default", Text(formats::DefaultConfigRecord()));

  Seed("exit_info_fuzz", "bbs", Text(ts::ExitInfoBbs({})));
  Seed("exit_info_fuzz", "ra111", Text(ts::ExitInfoRa111({})));
  Seed("exit_info_fuzz", "sbbs", Text(ts::ExitInfoSbbs({})));
  Seed("exit_info_fuzz", "ezy", Text(ts::ExitInfoEzy({})));

  std::vector<ts::UserOnFields> users(3);
  users[0].userName = "John Smith";
  users[1].userName = "Mary Miller";
  users[1].activityCode = formats::kOwnActivityText;
  users[1].activityText = "Chatting";
  Seed("useron_fuzz", "three", Text(ts::UserOnBbs(users)));

  std::string table;
  for (const char* lineNumber : {"1", "2"}) {
    formats::SemaphoreRecord record;
    formats::SetSemaphoreLine(record, lineNumber);
    formats::SetSemaphoreName(record, "C:\\FD\\FDRUN.SEM");
    formats::SetSemaphoreMessage(record, "Mailer waiting");
    table += Text(record);
  }
  Seed("semaphore_table_fuzz", "two", table);

  std::vector<ts::LastCallFields> calls(3);
  calls[1].userName = "Mary Miller";
  calls[2].flags = 1;
  std::string lastCalls = Text(ts::LastCallBbs(calls));
  Seed("last_call_fuzz", "lastcall", lastCalls);
  std::string archive;
  for (size_t at = 0; at + formats::kLastCallRecordSize <= lastCalls.size();
       at += formats::kLastCallRecordSize) {
    auto call = formats::DecodeLastCall(reinterpret_cast<const uint8_t*>(lastCalls.data()) + at);
    archive += Text(formats::MakeArchiveRecord(call, {5, 3, 94}));
  }
  Seed("last_call_fuzz", "archive", archive);

  Seed("exclusion_list_fuzz", "list", "; names no list shows\r\nSam Sysop\r\n\r\nTest User\n");

  // Pairs of (pause, byte): cursor keys, a lone Escape, a key after a pause.
  Seed("key_decoder_fuzz", "keys",
       std::string("\0\x1B\0[\0A\0\x1B\0O\0P\x60\x1B\x10[\x70x\0\x1B\0[\0"
                   "5\0~",
                   22));
  // Every form of Enter, a NUL pair, a lone NUL, a modified cursor key.
  Seed("key_decoder_fuzz", "enter",
       std::string("\0\r\0\0\0\r\0\n\0\n\x10\0\0P\x70\0\0\x1B\0[\0"
                   "1\0;\0"
                   "5\0B",
                   28));
  Seed("telnet_fuzz", "commands",
       std::string("ab\xFF\xFB\x01\r\0c\r\nd\xFF\xFF\xFF\xFA\x18\xFF\xF0", 19));
  Seed("session_read_key_fuzz", "keys", "\x1B[A\x1B[Bhello\x1BOP\x1B[6~\r\x1B");

  StartupSeeds();
  ScreenSeeds(Text(ts::UserOnBbs(users)), table, lastCalls, archive);
  return 0;
}
