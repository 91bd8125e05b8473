// Tests of /SAVE: new calls appended behind the bookmark and stamped with
// their date, nothing archived twice, a rolled-over LASTCALL.BBS appended
// whole, a partial record at the end of MORV.DAT written over, and a failure
// at any file call leaving whole records only, after which the next run
// completes the archive.
#include "caller_lists/archive_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "caller_lists/archive_list.h"
#include "door_core/door_state.h"
#include "formats/archive_record.h"
#include "list_screen/list_test_fixture.h"
#include "platform/crt.h"
#include "platform/host_notice.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/bbs_files.h"
#include "support/faulty_file_calls.h"
#include "support/file_size_limit.h"
#include "support/last_call_file.h"

namespace caller_lists {
namespace {

using list_screen_test::EndCodeOf;
using test_support::Bytes;
using test_support::LastCallFields;

LastCallFields Call(const std::string& name, int timesCalled, const std::string& logOn = "10:00",
                    const std::string& logOff = "10:15") {
  LastCallFields fields;
  fields.userName = name;
  fields.timesCalled = timesCalled;
  fields.logOnTime = logOn;
  fields.logOffTime = logOff;
  return fields;
}

std::vector<LastCallFields> FiveCalls() {
  return {Call("Anna One", 1), Call("Bert Two", 4), Call("Cleo Three", 9), Call("Dirk Four", 2),
          Call("Emma Five", 30)};
}

// The 118 bytes of LASTCALL.BBS record k.
Bytes CallBytes(const Bytes& lastCall, size_t k) {
  return Bytes(lastCall.begin() + static_cast<long>(k * 118),
               lastCall.begin() + static_cast<long>((k + 1) * 118));
}

class ArchiveSaveTest : public list_screen_test::ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // The report goes to the local screen; no capture, so that the file
    // calls are /SAVE's own.
    session::CloseCaptureFile();
    session::SetTestMode(false);
    programDir_ = dir_.MakeSubdir("PROGRAM") + "/";
    bbsDir_ = dir_.MakeSubdir("BBS") + "/";
    test_support::WriteConfigRa(bbsDir_, {});
    door::State().programDirectory = programDir_;
    SetToday(15, 6, 1996, 12, 0);
  }

  void SetToday(int day, int month, int year, int hour, int minute) {
    clock_.now.day = day;
    clock_.now.month = month;
    clock_.now.year = year;
    clock_.now.hour = hour;
    clock_.now.minute = minute;
  }

  void WriteLastCall(const std::vector<LastCallFields>& calls) {
    lastCall_ = test_support::LastCallBbs(calls);
    test_support::WriteFile(bbsDir_, "LASTCALL.BBS", lastCall_);
  }

  // Runs /SAVE; its exit code (0 when it returned).
  int RunSave() {
    platform::ResetScreenForTesting();
    session::Output().cursorColumn = 1;
    session::Output().cursorRow = 1;
    int code = EndCodeOf([] { SaveNewCalls(); });
    return code == test_support::kProgramWentOn ? 0 : code;
  }

  Bytes Archive() const { return test_support::ReadFile(programDir_ + "MORV.DAT"); }

  static std::string Trimmed(int row) {
    std::string text = Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::string programDir_;
  std::string bbsDir_;
  Bytes lastCall_;
  // No BBS in the environment unless a test names one.
  test_support::ScopedEnv proboard_ = test_support::ScopedEnv::Unset("PROBOARD");
  test_support::ScopedEnv ra_ = test_support::ScopedEnv::Unset("RA");
  test_support::ScopedEnv sbbs_ = test_support::ScopedEnv::Unset("SBBS");
  test_support::ScopedEnv ezy_ = test_support::ScopedEnv::Unset("EZY");
};

TEST_F(ArchiveSaveTest, EmptyArchiveAndFiveCallsAppendsFive) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  WriteLastCall(FiveCalls());
  EXPECT_EQ(RunSave(), 0);
  EXPECT_EQ(Trimmed(1), "Searching for new entries ... Found!");
  EXPECT_EQ(Trimmed(2), "");
  const char* names[] = {"Anna One", "Bert Two", "Cleo Three", "Dirk Four", "Emma Five"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Trimmed(3 + i), std::string("   \xc0 ") + names[i]);
  Bytes archive = Archive();
  ASSERT_EQ(archive.size(), 5 * 121u);
  for (size_t k = 0; k < 5; ++k) {
    Bytes record(archive.begin() + static_cast<long>(k * 121),
                 archive.begin() + static_cast<long>(k * 121 + 118));
    EXPECT_EQ(record, CallBytes(lastCall_, k)) << k;
    EXPECT_EQ(archive[k * 121 + 118], 15);
    EXPECT_EQ(archive[k * 121 + 119], 6);
    EXPECT_EQ(archive[k * 121 + 120], 96);
  }
  // The report is in the class colours, the verdict light red.
  EXPECT_EQ(platform::ScreenAttr(31, 1), 12);  // "F"
  EXPECT_EQ(platform::ScreenAttr(1, 1), 7);    // "S"
  EXPECT_EQ(platform::ScreenAttr(2, 1), 15);   // "e"
  EXPECT_EQ(platform::ScreenAttr(33, 1), 12);  // "u" of "Found!" in light red
}

TEST_F(ArchiveSaveTest, SecondRunAppendsNothing) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  WriteLastCall(FiveCalls());
  ASSERT_EQ(RunSave(), 0);
  Bytes first = Archive();
  EXPECT_EQ(RunSave(), 0);
  EXPECT_EQ(Trimmed(1), "Searching for new entries ... No found!");
  EXPECT_EQ(Trimmed(3), "");
  EXPECT_EQ(Archive(), first);
}

TEST_F(ArchiveSaveTest, OnlyTheCallsBehindTheBookmarkAreAppended) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  WriteLastCall({Call("Anna One", 1), Call("Bert Two", 4)});
  ASSERT_EQ(RunSave(), 0);
  // The BBS drops its oldest call and records two new ones.
  WriteLastCall({Call("Bert Two", 4), Call("Cleo Three", 9), Call("Anna One", 2)});
  EXPECT_EQ(RunSave(), 0);
  EXPECT_EQ(Trimmed(1), "Searching for new entries ... Found!");
  EXPECT_EQ(Trimmed(3), "   \xc0 Cleo Three");
  EXPECT_EQ(Trimmed(4), "   \xc0 Anna One");
  Bytes archive = Archive();
  ASSERT_EQ(archive.size(), 4 * 121u);
  EXPECT_EQ(Bytes(archive.begin() + 2 * 121, archive.begin() + 2 * 121 + 118),
            CallBytes(lastCall_, 1));
  EXPECT_EQ(Bytes(archive.begin() + 3 * 121, archive.begin() + 3 * 121 + 118),
            CallBytes(lastCall_, 2));
}

TEST_F(ArchiveSaveTest, ARolledOverListIsAppendedWhole) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  WriteLastCall({Call("Anna One", 1)});
  ASSERT_EQ(RunSave(), 0);
  WriteLastCall({Call("Bert Two", 4), Call("Cleo Three", 9)});
  EXPECT_EQ(RunSave(), 0);
  EXPECT_EQ(Archive().size(), 3 * 121u);
}

TEST_F(ArchiveSaveTest, TheBookmarkComparesTextsNotTheBytesBehindThem) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  WriteLastCall(FiveCalls());
  ASSERT_EQ(RunSave(), 0);
  // The BBS writes the same calls again with other bytes behind each text,
  // other times and other flags: still the same calls.
  Bytes again = lastCall_;
  for (size_t k = 0; k < 5; ++k) {
    again[k * 118 + 30] ^= 0x55;   // behind the name
    again[k * 118 + 70] ^= 0x55;   // behind the alias
    again[k * 118 + 97] ^= 0x55;   // behind the location
    again[k * 118 + 106] = '0';    // log-on time
    again[k * 118 + 117] ^= 0x01;  // flags
  }
  test_support::WriteFile(bbsDir_, "LASTCALL.BBS", again);
  EXPECT_EQ(RunSave(), 0);
  EXPECT_EQ(Trimmed(1), "Searching for new entries ... No found!");
  EXPECT_EQ(Archive().size(), 5 * 121u);
}

TEST_F(ArchiveSaveTest, BothEmptyAppendsNothing) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  WriteLastCall({});
  EXPECT_EQ(RunSave(), 0);
  EXPECT_EQ(Trimmed(1), "Searching for new entries ... No found!");
  EXPECT_TRUE(std::filesystem::exists(programDir_ + "MORV.DAT"));
  EXPECT_EQ(Archive().size(), 0u);
}

TEST_F(ArchiveSaveTest, CallsAreStampedWithTheirDate) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  struct Case {
    const char* name;
    int day, month, year, hour, minute;
    const char* logOn;
    const char* logOff;
    uint8_t stampedDay, stampedMonth, stampedYear;
  };
  const Case cases[] = {
      {"1 March of a leap year", 1, 3, 1996, 0, 20, "23:50", "00:10", 29, 2, 96},
      {"1 January 2000", 1, 1, 2000, 0, 20, "23:50", "00:10", 31, 12, 99},
      {"evening call at 03:00", 16, 6, 1996, 3, 0, "22:00", "22:30", 15, 6, 96},
      {"an ordinary call", 16, 6, 1996, 12, 0, "10:00", "10:30", 16, 6, 96},
      // Run later in the evening than the call began: only its crossing of
      // midnight dates it yesterday.
      {"across midnight, run at 23:55 on 1 March 2000", 1, 3, 2000, 23, 55, "23:50", "00:10", 29, 2,
       0},
  };
  int count = 0;
  for (const Case& c : cases) {
    SetToday(c.day, c.month, c.year, c.hour, c.minute);
    WriteLastCall({Call("Night Owl", ++count, c.logOn, c.logOff)});
    ASSERT_EQ(RunSave(), 0) << c.name;
    Bytes archive = Archive();
    ASSERT_EQ(archive.size(), static_cast<size_t>(count) * 121) << c.name;
    const uint8_t* date = archive.data() + archive.size() - 3;
    EXPECT_EQ(date[0], c.stampedDay) << c.name;
    EXPECT_EQ(date[1], c.stampedMonth) << c.name;
    EXPECT_EQ(date[2], c.stampedYear) << c.name;
  }
}

TEST_F(ArchiveSaveTest, APartialRecordAtTheEndIsWrittenOver) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  WriteLastCall({Call("Anna One", 1), Call("Bert Two", 4)});
  ASSERT_EQ(RunSave(), 0);
  Bytes archive = Archive();
  // A crash left 50 bytes of a third record.
  Bytes torn = archive;
  torn.insert(torn.end(), archive.begin(), archive.begin() + 50);
  test_support::WriteFile(programDir_, "MORV.DAT", torn);
  WriteLastCall({Call("Anna One", 1), Call("Bert Two", 4), Call("Cleo Three", 9)});
  EXPECT_EQ(RunSave(), 0);
  EXPECT_EQ(Trimmed(3), "   \xc0 Cleo Three");
  Bytes after = Archive();
  ASSERT_EQ(after.size(), 3 * 121u);
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 242), archive);
  EXPECT_EQ(Bytes(after.begin() + 242, after.begin() + 242 + 118), CallBytes(lastCall_, 2));
}

TEST_F(ArchiveSaveTest, AMissingLastCallIsReportedAndTheArchiveUntouched) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  EXPECT_EQ(RunSave(), 0);
  EXPECT_EQ(Trimmed(1), "Error (02) opening " + bbsDir_ + "LASTCALL.BBS !");
  EXPECT_EQ(Trimmed(2), "");
  EXPECT_EQ(session::SessionWhereY(), 3);
  EXPECT_FALSE(std::filesystem::exists(programDir_ + "MORV.DAT"));
}

TEST_F(ArchiveSaveTest, WithoutABbsTheCurrentDirectoryIsUsed) {
  // RA is unset: no BBS is found, LASTCALL.BBS is read from the current directory.
  WriteLastCall(FiveCalls());
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(bbsDir_);
  int code = RunSave();
  std::filesystem::current_path(before);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Archive().size(), 5 * 121u);
}

TEST_F(ArchiveSaveTest, AFailureAtAnyFileCallLeavesWholeRecordsAndTheNextRunCompletes) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  const std::vector<LastCallFields> calls = FiveCalls();
  Bytes oldArchive;
  auto prepare = [&] {
    WriteLastCall({calls[0], calls[1]});
    std::filesystem::remove(programDir_ + "MORV.DAT");
    ASSERT_EQ(RunSave(), 0);
    oldArchive = Archive();
    WriteLastCall(calls);
  };
  int calls_made = test_support::ForEachFailingFileCall(
      prepare, [&] { return RunSave(); },
      [&](const test_support::FaultRun& run) {
        Bytes archive = Archive();
        EXPECT_EQ(archive.size() % 121, 0u) << run.label;
        ASSERT_GE(archive.size(), oldArchive.size()) << run.label;
        EXPECT_EQ(Bytes(archive.begin(), archive.begin() + static_cast<long>(oldArchive.size())),
                  oldArchive)
            << run.label;
        if (run.result != 0) {
          EXPECT_TRUE(test_support::IsCodeOfError(run.result, run.fault.error))
              << run.label << " gave " << run.result;
        }
        // The next run archives what is missing, every call once.
        ASSERT_EQ(RunSave(), 0) << run.label;
        archive = Archive();
        ASSERT_EQ(archive.size(), 5 * 121u) << run.label;
        for (size_t k = 0; k < 5; ++k) {
          EXPECT_EQ(Bytes(archive.begin() + static_cast<long>(k * 121),
                          archive.begin() + static_cast<long>(k * 121 + 118)),
                    CallBytes(lastCall_, k))
              << run.label << " record " << k;
        }
      });
  EXPECT_GT(calls_made, 5);
}

TEST_F(ArchiveSaveTest, AFullDiskDuringTheAppendLeavesWholeRecords) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  WriteLastCall({Call("Anna One", 1)});
  ASSERT_EQ(RunSave(), 0);
  WriteLastCall(FiveCalls());
  int code = 0;
  {
    // Room for the archive, one more record and a part of the next.
    test_support::ScopedFileSizeLimit limit(121 * 2 + 60);
    ASSERT_TRUE(limit.active());
    platform::ResetHostNoticesForTesting();
    code = RunSave();
  }
  EXPECT_EQ(code, 101);
  EXPECT_EQ(Archive().size(), 2 * 121u);
  // The reason line names the archive.
  const std::vector<std::string>& notices = platform::HostNoticesForTesting();
  ASSERT_FALSE(notices.empty());
  EXPECT_NE(notices.back().find(programDir_ + "MORV.DAT"), std::string::npos) << notices.back();
  // A query still reads the archive: both whole records are listed.
  platform::PushKeysForTesting("\r");
  ArchiveFilter since1995;
  since1995.reference = MomentOf(95, 1, 1, 0, 0);
  ShowArchiveList("Callers since", since1995, true);
  EXPECT_EQ(Trimmed(8).substr(0, 8), "Anna One");
  EXPECT_EQ(Trimmed(9).substr(0, 8), "Bert Two");
  EXPECT_EQ(Trimmed(10), "");
  // And the next run completes the archive.
  ASSERT_EQ(RunSave(), 0);
  EXPECT_EQ(Archive().size(), 5 * 121u);
}

// Another line's /SAVE holds the lock while the BBS replaces LASTCALL.BBS
// (the oldest call gone, a new one behind) and archives the new call; the run
// that waited reads the calls as they are then and archives nothing twice.
TEST_F(ArchiveSaveTest, ARunThatWaitedForTheLockReadsTheCallsAsTheyAreNow) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  std::vector<LastCallFields> calls = {Call("Anna One", 1), Call("Bert Two", 4),
                                       Call("Cleo Three", 9)};
  WriteLastCall(calls);
  ASSERT_EQ(RunSave(), 0);
  Bytes before = Archive();

  int other = open((programDir_ + "MORV.DAT").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  int code = -1;
  std::thread waiting([&] { code = RunSave(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it waits for the lock
  std::vector<LastCallFields> newer = {calls[1], calls[2], Call("Dirk Four", 2)};
  Bytes newerBytes = test_support::LastCallBbs(newer);
  test_support::WriteFile(bbsDir_, "LASTCALL.NEW", newerBytes);
  std::filesystem::rename(bbsDir_ + "LASTCALL.NEW", bbsDir_ + "LASTCALL.BBS");
  formats::ArchiveRecord dirk = formats::MakeArchiveRecord(
      formats::DecodeLastCall(newerBytes.data() + 2 * 118), formats::CallDate{15, 6, 96});
  ASSERT_EQ(write(other, dirk.bytes.data(), dirk.bytes.size()), 121);
  close(other);  // the other run ends: the lock goes
  waiting.join();

  EXPECT_EQ(code, 0);
  Bytes expected = before;
  expected.insert(expected.end(), dirk.bytes.begin(), dirk.bytes.end());
  EXPECT_EQ(Archive().size(), expected.size());
  EXPECT_EQ(Archive(), expected);
}

// The names of the archived calls, in archive order.
std::vector<std::string> ArchivedNames(const Bytes& archive) {
  std::vector<std::string> names;
  for (size_t at = 0; at + 121 <= archive.size(); at += 121) {
    formats::ArchiveRecord record = formats::DecodeArchiveRecord(archive.data() + at);
    names.push_back(formats::LastCallName(formats::ArchivedCall(record)));
  }
  return names;
}

std::vector<LastCallFields> NumberedCalls(int from, int to) {
  std::vector<LastCallFields> calls;
  for (int i = from; i <= to; ++i) calls.push_back(Call("Caller " + std::to_string(i), i));
  return calls;
}

std::vector<std::string> NamesOf(const std::vector<LastCallFields>& calls) {
  std::vector<std::string> names;
  for (const LastCallFields& call : calls) names.push_back(call.userName);
  return names;
}

// The BBS rewrites its list (the oldest call gone, two new ones behind) by
// cutting the file and writing it anew; /SAVE catches it after each of its
// first calls, and in the middle of one, then sees the whole list: every call
// stands in the archive once, in the order of the calls.
TEST_F(ArchiveSaveTest, AListCaughtHalfRewrittenThenWholeArchivesEveryCallOnce) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  const std::vector<LastCallFields> before = NumberedCalls(1, 8);
  const std::vector<LastCallFields> after = NumberedCalls(2, 10);
  const Bytes whole = test_support::LastCallBbs(after);
  for (size_t k = 0; k <= after.size(); ++k) {
    for (size_t partBytes : {size_t{0}, size_t{50}}) {
      if (k == after.size() && partBytes != 0) continue;
      const std::string label =
          std::to_string(k) + " calls and " + std::to_string(partBytes) + " bytes written";
      std::filesystem::remove(programDir_ + "MORV.DAT");
      WriteLastCall(before);
      ASSERT_EQ(RunSave(), 0);
      test_support::WriteFile(
          bbsDir_, "LASTCALL.BBS",
          Bytes(whole.begin(), whole.begin() + static_cast<long>(k * 118 + partBytes)));
      EXPECT_EQ(RunSave(), 0) << label;
      // Calls 2 to 8 are archived; only call 9 and 10 are news.
      EXPECT_EQ(Trimmed(1), k >= 8 ? "Searching for new entries ... Found!"
                                   : "Searching for new entries ... No found!")
          << label;
      test_support::WriteFile(bbsDir_, "LASTCALL.BBS", whole);
      EXPECT_EQ(RunSave(), 0) << label;
      EXPECT_EQ(ArchivedNames(Archive()), NamesOf(NumberedCalls(1, 10))) << label;
      EXPECT_EQ(Archive().size() % 121, 0u) << label;
    }
  }
}

// A list whose bookmark is gone is compared with the archive's last 10,000
// calls: a call as far back as that is not archived again, one behind them is.
TEST_F(ArchiveSaveTest, AGoneBookmarkComparesTheLast10000ArchivedCalls) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  for (int depth : {2, 10000, 10001}) {
    // The old call, then others up to the depth; the last is the bookmark.
    std::vector<LastCallFields> archived = {Call("Old Caller", 7)};
    for (int i = 1; i < depth; ++i) archived.push_back(Call("Other", i));
    const Bytes calls = test_support::LastCallBbs(archived);
    Bytes archive;
    for (size_t k = 0; k < archived.size(); ++k) {
      formats::ArchiveRecord record = formats::MakeArchiveRecord(
          formats::DecodeLastCall(calls.data() + k * 118), formats::CallDate{14, 6, 96});
      archive.insert(archive.end(), record.bytes.begin(), record.bytes.end());
    }
    test_support::WriteFile(programDir_, "MORV.DAT", archive);
    WriteLastCall({Call("Old Caller", 7), Call("Newer Caller", 1)});
    EXPECT_EQ(RunSave(), 0) << depth;
    std::vector<std::string> names = ArchivedNames(Archive());
    std::vector<std::string> added(names.begin() + depth, names.end());
    if (depth <= 10000) {
      EXPECT_EQ(added, std::vector<std::string>{"Newer Caller"}) << depth;
    } else {
      EXPECT_EQ(added, (std::vector<std::string>{"Old Caller", "Newer Caller"})) << depth;
    }
  }
}

// With the bookmark gone, a call is archived already when its line, name,
// alias, location, baud rate, number of calls, both times and flags are those
// of an archived call; the bytes behind its texts do not count.
TEST_F(ArchiveSaveTest, AGoneBookmarkComparesTheFieldsThatIdentifyACall) {
  test_support::ScopedEnv ra("RA", bbsDir_);
  const LastCallFields anna = Call("Anna One", 3, "22:10", "22:40");
  struct Variant {
    const char* what;
    std::function<void(LastCallFields&)> change;
    bool archivedAgain;
  };
  const Variant variants[] = {
      {"the same fields", [](LastCallFields&) {}, false},
      {"another line", [](LastCallFields& c) { c.line = 2; }, true},
      {"another name", [](LastCallFields& c) { c.userName = "Anna Two"; }, true},
      {"another alias", [](LastCallFields& c) { c.userAlias = "Annie"; }, true},
      {"another location", [](LastCallFields& c) { c.location = "Elsewhere"; }, true},
      {"another baud rate", [](LastCallFields& c) { c.baudRate = 9600; }, true},
      {"another number of calls", [](LastCallFields& c) { c.timesCalled = 4; }, true},
      {"another log-on time", [](LastCallFields& c) { c.logOnTime = "22:11"; }, true},
      {"another log-off time", [](LastCallFields& c) { c.logOffTime = "22:41"; }, true},
      {"other flags", [](LastCallFields& c) { c.flags = 1; }, true},
  };
  for (const Variant& variant : variants) {
    std::filesystem::remove(programDir_ + "MORV.DAT");
    WriteLastCall({anna, Call("Bert Two", 4)});
    ASSERT_EQ(RunSave(), 0);
    LastCallFields again = anna;
    variant.change(again);
    // Written at another place of the file, other bytes stand behind its texts.
    Bytes list = test_support::LastCallBbs({Call("Cleo Three", 9), again});
    for (size_t offset : {size_t{30}, size_t{70}, size_t{97}}) list[118 + offset] ^= 0x55;
    test_support::WriteFile(bbsDir_, "LASTCALL.BBS", list);
    EXPECT_EQ(RunSave(), 0) << variant.what;
    std::vector<std::string> expected = {"Anna One", "Bert Two", "Cleo Three"};
    if (variant.archivedAgain) expected.push_back(again.userName);
    EXPECT_EQ(ArchivedNames(Archive()), expected) << variant.what;
  }
}

}  // namespace
}  // namespace caller_lists
