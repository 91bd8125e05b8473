// SEMA.DAT: the record layout and the table operations, checked against the
// bytes of the file, and the table never missing while it is replaced.
#include "formats/semaphore_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "support/faulty_file_calls.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace formats {
namespace {

using test_support::TempDir;

using test_support::ReadBytes;
using test_support::WriteBytes;

// A record whose every byte tells its number, with the fields set over it,
// so that a record moved, cut or rebuilt shows in the file.
std::string RecordBytes(int number, const std::string& line = "1") {
  SemaphoreRecord record;
  // The fill must come before the setters, which then overwrite just the length bytes and texts.
  // Record 2 keeps 0xA2 behind its texts, so an operation that rebuilt a record from its three
  // texts would be caught. Numbers up to 95 fit the byte without wrapping.
  for (size_t i = 0; i < kSemaphoreRecordSize; ++i)
    record.bytes[i] = static_cast<uint8_t>(0xA0 + number);
  SetSemaphoreLine(record, line);
  SetSemaphoreName(record, "C:\\FD\\BUSY" + std::to_string(number) + ".~");
  SetSemaphoreMessage(record, "Mailer busy " + std::to_string(number));
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

// The expected file as bytes: Table({1, 7, 3}) is 483 bytes long, and an empty list gives an empty
// table.
std::string Table(std::initializer_list<int> numbers) {
  std::string bytes;
  for (int n : numbers) bytes += RecordBytes(n);
  return bytes;
}

// The names in the test's directory, sorted, but for the writers' lock file
// SEMA.LCK, which stays: the table alone shows that no temporary file was
// left behind.
std::vector<std::string> EntriesOf(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename() != "SEMA.LCK") names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order, so the names are sorted to compare with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// The inverse of RecordBytes. The string must hold at least 161 bytes; what follows them is
// ignored.
SemaphoreRecord FromBytes(const std::string& bytes) {
  SemaphoreRecord record;
  for (size_t i = 0; i < kSemaphoreRecordSize; ++i)
    record.bytes[i] = static_cast<uint8_t>(bytes[i]);
  return record;
}

// Each field is a length byte followed by its text, so the lengths are expected at 0, 4 and 85 and
// the first characters one byte later.
TEST(SemaphoreRecordTest, FieldsAtTheirOffsets) {
  SemaphoreRecord record;
  SetSemaphoreLine(record, "ALL");
  SetSemaphoreName(record, "BUSY.~");
  SetSemaphoreMessage(record, "in a mail session");
  EXPECT_EQ(record.bytes[0], 3);
  EXPECT_EQ(record.bytes[1], 'A');
  EXPECT_EQ(record.bytes[4], 6);
  EXPECT_EQ(record.bytes[5], 'B');
  EXPECT_EQ(record.bytes[85], 17);
  EXPECT_EQ(record.bytes[86], 'i');
  // The line field ends at byte 3. Writing all five characters would run over byte 4, the name's
  // length, which is why that byte is checked again below.
  SetSemaphoreLine(record, "12345");
  EXPECT_EQ(SemaphoreLine(record), "123");
  EXPECT_EQ(record.bytes[4], 6);
  // The message is the last field, bytes 85 to 160, so a text longer than 75 would run out of the
  // record.
  SetSemaphoreMessage(record, std::string(90, 'm'));
  EXPECT_EQ(SemaphoreMessage(record).size(), 75u);
  EXPECT_EQ(SemaphoreName(record), "BUSY.~");
}

TEST(SemaphoreTableTest, CountAndReadWholeRecords) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2}));
  ASSERT_EQ(ReadBytes(dir.File("SEMA.DAT")).size(), 322u);
  int count = -1;
  ASSERT_EQ(CountSemaphoreRecords(dir.File("SEMA.DAT"), &count), 0);
  EXPECT_EQ(count, 2);
  SemaphoreRecord record;
  // Starts as true to show that a successful read clears it.
  bool endOfFile = true;
  ASSERT_EQ(ReadSemaphoreRecord(dir.File("SEMA.DAT"), 2, &record, &endOfFile), 0);
  EXPECT_FALSE(endOfFile);
  EXPECT_EQ(record.bytes, FromBytes(RecordBytes(2)).bytes);
}

TEST(SemaphoreTableTest, ReadingPastTheEndKeepsTheLastRecord) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2}));
  // Filled with record 9 beforehand, so that the assertions can tell a buffer that was overwritten
  // from one left alone.
  SemaphoreRecord record = FromBytes(RecordBytes(9));
  bool endOfFile = false;
  ASSERT_EQ(ReadSemaphoreRecord(dir.File("SEMA.DAT"), 3, &record, &endOfFile), 0);
  EXPECT_TRUE(endOfFile);
  EXPECT_EQ(record.bytes, FromBytes(RecordBytes(2)).bytes);

  // With no last record to fall back on, the call still succeeds and reports the end, and the
  // caller's record 9 must survive.
  WriteBytes(dir.File("SEMA.DAT"), "");
  record = FromBytes(RecordBytes(9));
  ASSERT_EQ(ReadSemaphoreRecord(dir.File("SEMA.DAT"), 1, &record, &endOfFile), 0);
  EXPECT_TRUE(endOfFile);
  EXPECT_EQ(record.bytes, FromBytes(RecordBytes(9)).bytes);
  int count = -1;
  ASSERT_EQ(CountSemaphoreRecords(dir.File("SEMA.DAT"), &count), 0);
  EXPECT_EQ(count, 0);
}

TEST(SemaphoreTableTest, PartialRecordFailsWhenReached) {
  TempDir dir;
  // 322 + 100 = 422 bytes: two full records and a remainder of 100.
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2}) + RecordBytes(3).substr(0, 100));
  int count = -1;
  EXPECT_EQ(CountSemaphoreRecords(dir.File("SEMA.DAT"), &count), 100);
  SemaphoreRecord record;
  bool endOfFile = false;
  // Record 2 lies wholly before the partial one and can still be read. Positions 3 and 4 fail with
  // 100 instead of reporting the end of the file, because reading on would meet the partial record
  // first.
  EXPECT_EQ(ReadSemaphoreRecord(dir.File("SEMA.DAT"), 2, &record, &endOfFile), 0);
  EXPECT_EQ(ReadSemaphoreRecord(dir.File("SEMA.DAT"), 3, &record, &endOfFile), 100);
  EXPECT_EQ(ReadSemaphoreRecord(dir.File("SEMA.DAT"), 4, &record, &endOfFile), 100);
  std::vector<SemaphoreRecord> all;
  EXPECT_EQ(ReadSemaphoreTable(dir.File("SEMA.DAT"), &all), 100);
  // The writers refuse the table before looking at the position, so even a change to the intact
  // record 1 fails. The bytes are kept to show that the partial record is neither dropped nor
  // completed.
  std::string before = ReadBytes(dir.File("SEMA.DAT"));
  EXPECT_EQ(AppendSemaphoreRecord(dir.File("SEMA.DAT"), FromBytes(RecordBytes(4))), 100);
  EXPECT_EQ(ReplaceSemaphoreRecord(dir.File("SEMA.DAT"), 1, FromBytes(RecordBytes(4))), 100);
  EXPECT_EQ(RemoveSemaphoreRecord(dir.File("SEMA.DAT"), 1), 100);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), before);
  EXPECT_EQ(EntriesOf(dir), std::vector<std::string>{"SEMA.DAT"});
}

TEST(SemaphoreTableTest, MissingTableGivesError2) {
  TempDir dir;
  int count = 0;
  EXPECT_EQ(CountSemaphoreRecords(dir.File("SEMA.DAT"), &count), 2);
  // Appending needs an existing table: it gives 2 like the others and does not create the file, as
  // the next check shows.
  EXPECT_EQ(AppendSemaphoreRecord(dir.File("SEMA.DAT"), SemaphoreRecord{}), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("SEMA.DAT")));
  EXPECT_EQ(RemoveSemaphoreRecord(dir.File("SEMA.DAT"), 1), 2);
}

TEST(SemaphoreTableTest, WriteProtectedTableGivesError5) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1}));
  chmod(dir.File("SEMA.DAT").c_str(), 0444);
  std::string name = dir.File("SEMA.DAT");
  // Permission bits do not hold back root, so the calls run without privileges; otherwise the test
  // would depend on who starts it. Counting fails although it writes nothing, because it opens the
  // table for reading and writing.
  int countResult = test_support::RunUnprivileged(dir.path(), [&] {
    int count = 0;
    return CountSemaphoreRecords(name, &count);
  });
  EXPECT_EQ(countResult, 5);
  int readResult = test_support::RunUnprivileged(dir.path(), [&] {
    std::vector<SemaphoreRecord> all;
    int error = ReadSemaphoreTable(name, &all);  // the door only reads
    // Packs two outcomes into one number: an error code as it is, or 100 plus the number of
    // records. One record read gives 101, which cannot be confused with the 5 that counting gives.
    return error != 0 ? error : static_cast<int>(all.size()) + 100;
  });
  EXPECT_EQ(readResult, 101);
}

TEST(SemaphoreTableTest, AppendWritesBehindTheLastRecord) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2}));
  ASSERT_EQ(AppendSemaphoreRecord(dir.File("SEMA.DAT"), FromBytes(RecordBytes(3))), 0);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), Table({1, 2, 3}));
}

// Changing the middle record checks both copied parts at once: the records before it and those
// behind it must keep their bytes and order.
TEST(SemaphoreTableTest, ReplaceRecordTwoOfThree) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2, 3}));
  ASSERT_EQ(ReplaceSemaphoreRecord(dir.File("SEMA.DAT"), 2, FromBytes(RecordBytes(7))), 0);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), Table({1, 7, 3}));
  EXPECT_EQ(EntriesOf(dir), std::vector<std::string>{"SEMA.DAT"});
}

TEST(SemaphoreTableTest, RemoveRecordTwoOfThree) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2, 3}));
  ASSERT_EQ(RemoveSemaphoreRecord(dir.File("SEMA.DAT"), 2), 0);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), Table({1, 3}));
  EXPECT_EQ(EntriesOf(dir), std::vector<std::string>{"SEMA.DAT"});
}

// The two ends are the cases where one of the copied parts is empty: nothing behind record 3, then
// nothing before record 1.
TEST(SemaphoreTableTest, RemoveFirstAndLastRecords) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2, 3}));
  ASSERT_EQ(RemoveSemaphoreRecord(dir.File("SEMA.DAT"), 3), 0);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), Table({1, 2}));
  ASSERT_EQ(RemoveSemaphoreRecord(dir.File("SEMA.DAT"), 1), 0);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), Table({2}));
}

TEST(SemaphoreTableTest, RemovingTheOnlyRecordLeavesAnEmptyTable) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1}));
  ASSERT_EQ(RemoveSemaphoreRecord(dir.File("SEMA.DAT"), 1), 0);
  // The file must stay, at length 0: a missing table gives error 2, whereas an empty one counts as
  // 0 records and can be appended to.
  ASSERT_TRUE(std::filesystem::exists(dir.File("SEMA.DAT")));
  EXPECT_EQ(std::filesystem::file_size(dir.File("SEMA.DAT")), 0u);
}

TEST(SemaphoreTableTest, RecordThatIsNotThereIsNotReplaced) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2}));
  // Positions run from 1 to the count, so 3 is one too many for two records and 0 is one too few.
  // Both give 100, the same code as a partial record.
  EXPECT_EQ(ReplaceSemaphoreRecord(dir.File("SEMA.DAT"), 3, FromBytes(RecordBytes(7))), 100);
  EXPECT_EQ(RemoveSemaphoreRecord(dir.File("SEMA.DAT"), 0), 100);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), Table({1, 2}));
}

// A record given by the contents an editor read: found where another editor's
// change moved it, the equal one nearest the shown position when there are
// several, and nothing changed when it is gone.
TEST(SemaphoreTableTest, ShownRecordIsFoundByItsContents) {
  struct Case {
    const char* what;
    std::initializer_list<int> table;
    int shown;  // the record's number (its bytes)
    // The position the editor last saw the record at. It is a hint and may lie outside the table,
    // as 7 does in "the last one".
    int near;
    bool remove;
    std::initializer_list<int> after;
    // Expected position and count after the change; the position is the one the record had before
    // a removal.
    SemaphoreChange change;
  };
  // In "nearest of equal ones" record 5 stands at 1, 4 and 6. From position 3 these are 2, 1 and 3
  // away, so the one at 4 goes and five records remain: {4, 5}. In "earlier of two as near"
  // positions 1 and 3 are both one away from 2, and 1 is taken. A record that is gone gives
  // position 0 with the count unchanged, and the call itself still returns 0.
  const Case cases[] = {
      {"in place", {1, 2, 3}, 2, 2, false, {1, 9, 3}, {2, 3}},
      {"moved down by a removal before it", {2, 3, 4}, 3, 3, true, {2, 4}, {2, 2}},
      {"moved up by records before it", {1, 1, 2, 3}, 3, 3, false, {1, 1, 2, 9}, {4, 4}},
      {"nearest of equal ones", {5, 1, 1, 5, 2, 5}, 5, 3, true, {5, 1, 1, 2, 5}, {4, 5}},
      {"earlier of two as near", {5, 1, 5}, 5, 2, true, {1, 5}, {1, 2}},
      {"the last one", {1, 2}, 2, 7, true, {1}, {2, 1}},
      {"gone", {1, 3}, 2, 2, false, {1, 3}, {0, 2}},
      {"gone from an empty table", {}, 2, 1, true, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir.File("SEMA.DAT"), Table(c.table));
    // Values no operation reports, so that a result left unwritten fails the checks. They are set
    // again before the change for the same reason.
    SemaphoreChange change{-1, -1};
    const SemaphoreRecord shown = FromBytes(RecordBytes(c.shown));
    // The lookup runs first on the same table and must name the position that the change then
    // uses. Its count is that of the unchanged table, while the change reports the count
    // afterwards.
    ASSERT_EQ(FindSemaphoreRecord(dir.File("SEMA.DAT"), shown, c.near, &change), 0) << c.what;
    EXPECT_EQ(change.position, c.change.position) << c.what << ": found";
    EXPECT_EQ(change.count, static_cast<int>(c.table.size())) << c.what << ": found";
    change = {-1, -1};
    int rc = c.remove ? RemoveShownSemaphoreRecord(dir.File("SEMA.DAT"), shown, c.near, &change)
                      : ReplaceShownSemaphoreRecord(dir.File("SEMA.DAT"), shown, c.near,
                                                    FromBytes(RecordBytes(9)), &change);
    ASSERT_EQ(rc, 0) << c.what;
    EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), Table(c.after)) << c.what;
    EXPECT_EQ(change.position, c.change.position) << c.what;
    EXPECT_EQ(change.count, c.change.count) << c.what;
    EXPECT_EQ(EntriesOf(dir), std::vector<std::string>{"SEMA.DAT"}) << c.what;
  }
}

// Only all 161 bytes make the record: one that differs behind a text is
// another record.
TEST(SemaphoreTableTest, ShownRecordMustMatchInEveryByte) {
  TempDir dir;
  std::string other = RecordBytes(2);
  // Byte 160 is the last of the message field, far behind the 13 characters of "Mailer busy 2".
  // The three texts are therefore equal, and a comparison by text would remove this record.
  other[160] = 'x';
  WriteBytes(dir.File("SEMA.DAT"), RecordBytes(1) + other);
  SemaphoreChange change;
  ASSERT_EQ(RemoveShownSemaphoreRecord(dir.File("SEMA.DAT"), FromBytes(RecordBytes(2)), 2, &change),
            0);
  EXPECT_EQ(change.position, 0);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), RecordBytes(1) + other);
}

TEST(SemaphoreTableTest, AppendTellsTheNewCount) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2}));
  SemaphoreChange change;
  ASSERT_EQ(AppendSemaphoreRecord(dir.File("SEMA.DAT"), FromBytes(RecordBytes(3)), &change), 0);
  // The new record's position and the new count are the same number, since it goes behind the last
  // one: 2 + 1 = 3.
  EXPECT_EQ(change.position, 3);
  EXPECT_EQ(change.count, 3);
}

// A temporary file that an editor killed before its rename left behind is
// removed by the next change; one of a process that still runs stays.
TEST(SemaphoreTableTest, TemporaryFilesOfDeadProcessesAreRemoved) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({1, 2}));
  // A real process number is needed that no longer belongs to a running process. The child ends at
  // once through _exit, which skips the exit handlers and buffered output inherited from the test
  // program.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  // Waiting is needed, not just tidy: an ended child stays in the process table until it is
  // collected, and its number would still look alive.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  std::string stale = "SEMA.DAT.~" + std::to_string(dead) + "-0";
  // Process 1 runs as long as the system does, so this file must be taken for one still in use.
  std::string running = "SEMA.DAT.~1-7";  // init's
  WriteBytes(dir.File(stale), std::string(1000, 'x'));
  WriteBytes(dir.File(running), std::string(1000, 'y'));
  // The name begins like a temporary file but has no process number after the tilde, so it must be
  // left alone.
  WriteBytes(dir.File("SEMA.DAT.~notours"), "z");
  ASSERT_EQ(ReplaceSemaphoreRecord(dir.File("SEMA.DAT"), 1, FromBytes(RecordBytes(5))), 0);
  EXPECT_EQ(ReadBytes(dir.File("SEMA.DAT")), Table({5, 2}));
  EXPECT_EQ(EntriesOf(dir),
            (std::vector<std::string>{"SEMA.DAT", "SEMA.DAT.~1-7", "SEMA.DAT.~notours"}));
}

TEST(SemaphoreTableTest, DoorReadsTheWholeTableInOrder) {
  TempDir dir;
  WriteBytes(dir.File("SEMA.DAT"), Table({4, 5, 6}));
  std::vector<SemaphoreRecord> all;
  ASSERT_EQ(ReadSemaphoreTable(dir.File("SEMA.DAT"), &all), 0);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(SemaphoreMessage(all[0]), "Mailer busy 4");
  EXPECT_EQ(SemaphoreMessage(all[2]), "Mailer busy 6");
  EXPECT_EQ(all[1].bytes, FromBytes(RecordBytes(5)).bytes);
}

TEST(SemaphoreTableTest, ReaderNeverFindsTheTableMissingOrHalfWritten) {
  TempDir dir;
  const std::string table = dir.File("SEMA.DAT");
  WriteBytes(table, Table({1, 2, 3}));
  std::atomic<bool> done{false};
  std::atomic<int> opens{0}, missing{0}, wrongSize{0};
  std::thread reader([&] {
    while (!done.load()) {
      // The reader opens the file directly and does not use the table operations, so that a moment
      // without the file is counted as such.
      int fd = ::open(table.c_str(), O_RDONLY);
      if (fd < 0) {
        ++missing;
        continue;
      }
      struct stat st {};
      fstat(fd, &st);
      // Each replacement keeps three records, so 483 is the one right size whether the reader
      // opened the old or the new file. A table written in place could be caught shorter.
      if (st.st_size != 3 * static_cast<off_t>(kSemaphoreRecordSize)) ++wrongSize;
      ::close(fd);
      ++opens;
    }
  });
  int failures = 0;
  for (int i = 0; i < 300 && failures == 0; ++i) {
    // Cycles through positions 1, 2 and 3 with record numbers 10 to 59, so the content keeps
    // changing while the size does not.
    if (ReplaceSemaphoreRecord(table, 1 + i % 3, FromBytes(RecordBytes(10 + i % 50))) != 0)
      ++failures;
  }
  // Keep replacing until the reader has looked a fair number of times.
  while (opens.load() < 200 && failures == 0) {
    if (ReplaceSemaphoreRecord(table, 2, FromBytes(RecordBytes(9))) != 0) ++failures;
  }
  // Must be set before the join, which would otherwise wait for a loop that does not end. The
  // counters are checked after it, when the reader has stopped changing them.
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(missing.load(), 0);
  EXPECT_EQ(wrongSize.load(), 0);
}

// Every table operation with a failure at each of its file calls in turn:
// it gives the DOS code of that failure and leaves the old table whole (and
// nothing beside it), or it completes with the result of a run without a
// fault. What the operation answers is compared as bytes.
struct TableOperation {
  const char* name;
  // Returns the operation's code and puts what it read into *answer. The caller must pass an empty
  // string, because the "read table" entry appends to it.
  std::function<int(const std::string& table, std::string* answer)> run;
};

std::string RecordText(const SemaphoreRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

const TableOperation kTableOperations[] = {
    {"count",
     [](const std::string& table, std::string* answer) {
       int count = -1;
       int rc = CountSemaphoreRecords(table, &count);
       *answer = std::to_string(count);
       return rc;
     }},
    {"read",
     [](const std::string& table, std::string* answer) {
       SemaphoreRecord record;
       bool endOfFile = false;
       int rc = ReadSemaphoreRecord(table, 2, &record, &endOfFile);
       *answer = RecordText(record) + (endOfFile ? "end" : "");
       return rc;
     }},
    {"read table",
     [](const std::string& table, std::string* answer) {
       std::vector<SemaphoreRecord> records;
       int rc = ReadSemaphoreTable(table, &records);
       for (const SemaphoreRecord& record : records) *answer += RecordText(record);
       return rc;
     }},
    {"append",
     [](const std::string& table, std::string*) {
       return AppendSemaphoreRecord(table, FromBytes(RecordBytes(4)));
     }},
    {"replace",
     [](const std::string& table, std::string*) {
       return ReplaceSemaphoreRecord(table, 2, FromBytes(RecordBytes(5)));
     }},
    {"remove",
     [](const std::string& table, std::string*) { return RemoveSemaphoreRecord(table, 2); }},
};

TEST(SemaphoreTableFaultTest, AFailureAtEachFileCallLeavesTheOldTableWhole) {
  TempDir dir;
  const std::string table = dir.File("SEMA.DAT");
  const std::string original = Table({1, 2, 3});
  for (const TableOperation& operation : kTableOperations) {
    SCOPED_TRACE(operation.name);
    // Clears the whole directory, lock file included, so that one run's leftovers cannot hide or
    // cause a failure in the next.
    auto prepare = [&] {
      std::filesystem::remove_all(dir.path());
      std::filesystem::create_directories(dir.path());
      WriteBytes(table, original);
    };
    prepare();
    std::string cleanAnswer;
    // A run without a fault provides the reference: the answer and the bytes of the table
    // afterwards. For the three reading operations those bytes equal the original.
    ASSERT_EQ(operation.run(table, &cleanAnswer), 0);
    const std::string changed = ReadBytes(table);
    std::string answer;
    int calls = test_support::ForEachFailingFileCall(
        prepare,
        [&] {
          answer.clear();
          return operation.run(table, &answer);
        },
        [&](const test_support::FaultRun& run) {
          SCOPED_TRACE(run.label);
          EXPECT_EQ(EntriesOf(dir), std::vector<std::string>{"SEMA.DAT"});
          // An operation may succeed despite the fault: a change, for instance, ignores a failing
          // close of the old table once the new one is in place. It must then have done its work
          // in full, with the same bytes and answer as the clean run.
          if (run.result == 0) {
            EXPECT_EQ(ReadBytes(table), changed);
            EXPECT_EQ(answer, cleanAnswer);
          } else {
            // The code must belong to the error that was injected, so a failure reported as some
            // other error is caught as well.
            EXPECT_TRUE(test_support::IsCodeOfError(run.result, run.fault.error)) << run.result;
            EXPECT_EQ(ReadBytes(table), original);
          }
          // The table stays usable: it counts, reads and takes a record.
          int count = 0;
          EXPECT_EQ(CountSemaphoreRecords(table, &count), 0);
          std::vector<SemaphoreRecord> records;
          EXPECT_EQ(ReadSemaphoreTable(table, &records), 0);
          EXPECT_EQ(static_cast<int>(records.size()), count);
          // The append goes through the writers' lock again, which a failed run must not have
          // kept. It alters the table, so it comes after the comparisons above.
          EXPECT_EQ(AppendSemaphoreRecord(table, FromBytes(RecordBytes(6))), 0);
        });
    // Guards against a harness that intercepts nothing and so passes without testing. Even the
    // shortest operation, the count, opens the table, asks for its size and closes it.
    EXPECT_GE(calls, 3);
  }
}

// Two editors changing SEMA.DAT at once and three doors reading it, each in
// a process of its own: the writers append records of their own and keep
// replacing the first one; the readers count and read the whole table again
// and again. No operation fails, no reader sees a partial table, and at the
// end every appended record is there exactly once.
TEST(SemaphoreTableConcurrencyTest, TwoWritersAndThreeReadersLoseNothing) {
  TempDir dir;
  const std::string table = dir.File("SEMA.DAT");
  // One record must exist from the start, because the writers replace position 1 and a position
  // beyond the count fails with 100.
  WriteBytes(table, RecordBytes(0));
  constexpr int kWriters = 2;
  constexpr int kReaders = 3;
  constexpr int kAppends = 150;
  auto recordOf = [](int writer, int i) {
    SemaphoreRecord record = FromBytes(RecordBytes(writer));
    // The name tells writer and round, such as "W1-17" for an append. Replacements pass a negative
    // round, as in "W1--3", so that they can be told from the appended records.
    SetSemaphoreName(record, "W" + std::to_string(writer) + "-" + std::to_string(i));
    return record;
  };
  // The pipe is the stop signal and carries no data: while a write end is open a non-blocking read
  // fails, and once the last one is closed it returns 0, which ends the readers' loop.
  int stop[2];
  ASSERT_EQ(pipe(stop), 0);
  std::vector<pid_t> writers, readers;
  for (int r = 0; r < kReaders; ++r) {
    pid_t child = fork();
    if (child == 0) {
      // The child inherits the write end too. If it kept its copy open, the pipe would not end
      // when the parent closes its own, and the readers would go on.
      close(stop[1]);
      fcntl(stop[0], F_SETFL, O_NONBLOCK);
      // Failures are counted and handed back through the exit code, since a test expectation that
      // fails in a forked child would not reach the parent's result.
      int failures = 0;
      char byte;
      while (read(stop[0], &byte, 1) < 0 && failures < 100) {
        int count = 0;
        std::vector<SemaphoreRecord> records;
        if (CountSemaphoreRecords(table, &count) != 0) ++failures;
        if (ReadSemaphoreTable(table, &records) != 0) ++failures;
      }
      // An exit status keeps just 8 bits, so a count of 256 would look like success; the cap rules
      // that out.
      _exit(failures > 100 ? 100 : failures);
    }
    readers.push_back(child);
  }
  for (int w = 1; w <= kWriters; ++w) {
    pid_t child = fork();
    if (child == 0) {
      close(stop[0]);
      close(stop[1]);
      int failures = 0;
      for (int i = 0; i < kAppends; ++i) {
        if (AppendSemaphoreRecord(table, recordOf(w, i)) != 0) ++failures;
        // Every third round also replaces the first record, so appends and replacements of both
        // writers meet. A change that worked from an outdated copy of the table would drop the
        // other writer's append.
        if (i % 3 == 0 && ReplaceSemaphoreRecord(table, 1, recordOf(w, -i)) != 0) ++failures;
      }
      _exit(failures > 100 ? 100 : failures);
    }
    writers.push_back(child);
  }
  auto exitCodeOf = [](pid_t child) {
    int status = 0;
    // A child ended by a signal has no exit code; -1 keeps a crash from passing as 0.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  };
  // The writers are waited for before the pipe is closed, so the readers keep reading for as long
  // as the table changes.
  for (pid_t writer : writers) EXPECT_EQ(exitCodeOf(writer), 0) << "writer";
  close(stop[0]);
  close(stop[1]);  // the readers see the end of the pipe and stop
  for (pid_t reader : readers) EXPECT_EQ(exitCodeOf(reader), 0) << "reader";

  std::vector<SemaphoreRecord> records;
  ASSERT_EQ(ReadSemaphoreTable(table, &records), 0);
  // 1 + 2 * 150 = 301 records: replacing does not change the number, so a lost or doubled append
  // shows here.
  ASSERT_EQ(records.size(), 1u + kWriters * kAppends);
  std::set<std::string> names;
  // Starts behind the first record, which was replaced. A set hides duplicates, but 300 different
  // names found among 300 records leave no room for one, so each append is there once.
  for (size_t i = 1; i < records.size(); ++i) names.insert(SemaphoreName(records[i]));
  for (int w = 1; w <= kWriters; ++w)
    for (int i = 0; i < kAppends; ++i)
      EXPECT_EQ(names.count("W" + std::to_string(w) + "-" + std::to_string(i)), 1u);
  // Either writer may have replaced the first record last, so just the part of the name that tells
  // the writer is checked.
  std::string first = SemaphoreName(records[0]).substr(0, 3);
  EXPECT_TRUE(first == "W1-" || first == "W2-") << first;
  EXPECT_EQ(EntriesOf(dir), std::vector<std::string>{"SEMA.DAT"});
}

}  // namespace
}  // namespace formats
