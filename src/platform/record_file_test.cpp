// Files of fixed-size records: reading whole records only (the count, record
// n, every record from one on, a partial tail left unread); appending behind
// the last whole record, a torn tail written over, and the file cut back to
// its whole records after any failure.
#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_lock.h"
#include "platform/dos_test_fixture.h"
#include "support/faulty_file_calls.h"

namespace platform {
namespace {

using RecordAppendTest = DosFilesTest;

constexpr size_t kSize = 10;

int Append(const std::string& name, std::string_view records) {
  DosFile file;
  int result = DosOpenLocked(name, kOpenReadWrite, &file);
  if (result != kDosOk) return result;
  result = DosAppendRecords(file, records, kSize);
  int closed = DosClose(file);
  return result != kDosOk ? result : closed;
}

using RecordReadTest = DosFilesTest;

// Three whole records and a torn fourth: the count, each record by number,
// a pass over all, and one from a record on that stops where it is told.
TEST_F(RecordReadTest, OnlyWholeRecordsAreCountedReadAndVisited) {
  MakeFile("MORV.DAT", "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDD");
  DosFile file;
  ASSERT_EQ(DosOpen(Path("MORV.DAT"), kOpenReadOnly, &file), kDosOk);
  CloseOnScopeExit close{file};
  int64_t count = 0;
  ASSERT_EQ(DosRecordCount(file, kSize, &count), kDosOk);
  EXPECT_EQ(count, 3);
  std::string record(kSize, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(record.data());
  ASSERT_EQ(DosReadRecord(file, 1, kSize, bytes), kDosOk);
  EXPECT_EQ(record, "BBBBBBBBBB");
  EXPECT_EQ(DosReadRecord(file, 3, kSize, bytes), kDosReadPastEnd);  // the torn one

  std::string seen;
  ASSERT_EQ(DosForEachRecord(file, kSize,
                             [&](const uint8_t* r) { seen.append(1, static_cast<char>(r[0])); }),
            kDosOk);
  EXPECT_EQ(seen, "ABC");
  std::vector<int64_t> indexes;
  ASSERT_EQ(DosVisitRecords(file, kSize, 1,
                            [&](int64_t index, const uint8_t*) {
                              indexes.push_back(index);
                              return index < 1;
                            }),
            kDosOk);
  EXPECT_EQ(indexes, std::vector<int64_t>{1});
  indexes.clear();
  ASSERT_EQ(DosVisitRecords(file, kSize, 5,
                            [&](int64_t index, const uint8_t*) {
                              indexes.push_back(index);
                              return true;
                            }),
            kDosOk);
  EXPECT_TRUE(indexes.empty());
}

TEST(NearestEqualRecordTest, FindsTheEqualRecordNearestThePositionTheEarlierOnATie) {
  const std::string records = "AAAAAAAAAABBBBBBBBBBAAAAAAAAAACCCCCCCCCCAAAAAAAAAA";
  const struct {
    std::string wanted;
    int64_t near;
    int64_t found;
  } cases[] = {
      {"AAAAAAAAAA", 0, 0}, {"AAAAAAAAAA", 1, 0}, {"AAAAAAAAAA", 3, 2},  {"AAAAAAAAAA", 4, 4},
      {"AAAAAAAAAA", 9, 4}, {"CCCCCCCCCC", 0, 3}, {"DDDDDDDDDD", 2, -1}, {"AAAAAAAAAB", 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearestEqualRecord(records, c.wanted, c.near), c.found) << c.wanted << " " << c.near;
  }
  EXPECT_EQ(NearestEqualRecord("", "AAAAAAAAAA", 0), -1);
}

// The whole file rewritten with one record replaced, removed or appended;
// the bytes read before are what the new file is made from.
TEST_F(RecordReadTest, ARecordIsReplacedRemovedOrAppendedByRewritingTheFile) {
  const std::string records = "AAAAAAAAAABBBBBBBBBBCCCCCCCCCC";
  const struct {
    int64_t index;
    std::string replacement;
    std::string after;
  } cases[] = {
      {1, "XXXXXXXXXX", "AAAAAAAAAAXXXXXXXXXXCCCCCCCCCC"},
      {0, "", "BBBBBBBBBBCCCCCCCCCC"},
      {2, "", "AAAAAAAAAABBBBBBBBBB"},
      {3, "XXXXXXXXXX", "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCXXXXXXXXXX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    MakeFile("SEMA.DAT", "old contents");
    ASSERT_EQ(DosReplaceRecordInFile(Path("SEMA.DAT"), records, kSize, c.index, c.replacement),
              kDosOk);
    EXPECT_EQ(ReadFile("SEMA.DAT"), c.after);
  }
}

TEST_F(RecordAppendTest, RecordsGoBehindTheLastWholeOne) {
  MakeFile("MORV.DAT", "AAAAAAAAAA");
  ASSERT_EQ(Append(Path("MORV.DAT"), "BBBBBBBBBBCCCCCCCCCC"), kDosOk);
  EXPECT_EQ(ReadFile("MORV.DAT"), "AAAAAAAAAABBBBBBBBBBCCCCCCCCCC");
}

// A writer that died part way left a torn record: the next append writes
// over it, whether the tail is shorter or longer than what is written.
TEST_F(RecordAppendTest, ATornTailIsWrittenOver) {
  MakeFile("MORV.DAT", "AAAAAAAAAAtorn");
  ASSERT_EQ(Append(Path("MORV.DAT"), "BBBBBBBBBB"), kDosOk);
  EXPECT_EQ(ReadFile("MORV.DAT"), "AAAAAAAAAABBBBBBBBBB");
  MakeFile("SHORT.DAT", "AAAAAAAAAAtorn");
  ASSERT_EQ(Append(Path("SHORT.DAT"), ""), kDosOk);
  EXPECT_EQ(ReadFile("SHORT.DAT"), "AAAAAAAAAA");
}

TEST_F(RecordAppendTest, PartialRecordsAreRefused) {
  MakeFile("MORV.DAT", "AAAAAAAAAA");
  EXPECT_NE(Append(Path("MORV.DAT"), "BBBB"), kDosOk);
  EXPECT_EQ(ReadFile("MORV.DAT"), "AAAAAAAAAA");
}

// A failure at each file call of the append (a full disk writes half the
// records): the file keeps its whole records, and the error is the call's.
TEST_F(RecordAppendTest, AFailureAtEachFileCallLeavesTheWholeRecords) {
  const std::string before = "AAAAAAAAAABBBBBBBBBB";
  const std::string added = "CCCCCCCCCCDDDDDDDDDD";
  int calls = test_support::ForEachFailingFileCall(
      [&] {
        MakeFile("MORV.DAT", before);
        MakeFile("MORV.LCK");  // the writers' lock file, there since the first /SAVE
      },
      [&] { return Append(Path("MORV.DAT"), added); },
      [&](const test_support::FaultRun& run) {
        SCOPED_TRACE(run.label);
        std::string now = ReadFile("MORV.DAT");
        EXPECT_EQ(now.size() % kSize, 0u) << now;
        if (run.result == kDosOk) {
          EXPECT_EQ(now, before + added);
        } else {
          EXPECT_TRUE(test_support::IsCodeOfError(run.result, run.fault.error)) << run.result;
          // The last close comes after the records are on the disk.
          EXPECT_TRUE(now == before || (run.hitCall == "close" && now == before + added)) << now;
        }
        EXPECT_EQ(Entries(), (std::vector<std::string>{"MORV.DAT", "MORV.LCK"}));
      });
  EXPECT_GE(calls, 5);
}

// A record written over in place: wholly new, or as it was after an error,
// whatever the write meets. The error given is the write's.
TEST_F(RecordAppendTest, ARecordWrittenOverIsNewOrAsItWas) {
  const std::string before = "AAAAAAAAAABBBBBBBBBBCCCCCCCCCC";
  const std::string old = "BBBBBBBBBB";
  const std::string record = "XXXXXXXXXX";
  struct Case {
    const char* what;
    bool hit;
    int error;
    int writesFailingAfterShort;  // -2: no short write, the write fails at once
    bool becomesNew;
  };
  const Case cases[] = {
      {"no fault", false, 0, 0, true},
      {"a write cut short, the rest taken", true, EIO, 0, true},
      {"a write cut short, then an I/O error", true, EIO, 1, false},
      {"a write cut short, then no room", true, ENOSPC, 1, false},
      {"a write that fails at once", true, EIO, -2, false},
  };
  auto rewrite = [&] {
    DosFile file;
    int result = DosOpen(Path("USERON.BBS"), kOpenReadWrite, &file);
    if (result == kDosOk) result = DosRewriteRecord(file, 10, record, old);
    EXPECT_EQ(DosClose(file), kDosOk);
    return result;
  };
  MakeFile("USERON.BBS", before);
  const std::vector<std::string> calls = test_support::FileCallsOf([&] { (void)rewrite(); });
  const auto firstWrite = std::find(calls.begin(), calls.end(), "write");
  ASSERT_NE(firstWrite, calls.end());
  for (const Case& c : cases) {
    MakeFile("USERON.BBS", before);
    test_support::FileFault fault;
    fault.callNumber = c.hit ? static_cast<int>(firstWrite - calls.begin()) + 1 : 0;
    fault.error = c.error;
    fault.shortWrite = c.writesFailingAfterShort != -2;
    fault.writesFailingAfterShort = c.writesFailingAfterShort;
    int result;
    {
      test_support::FaultyFileCalls faults(fault);
      result = rewrite();
      EXPECT_EQ(faults.Hit(), c.hit) << c.what;
    }
    if (c.becomesNew) {
      EXPECT_EQ(result, kDosOk) << c.what;
      EXPECT_EQ(ReadFile("USERON.BBS"), "AAAAAAAAAAXXXXXXXXXXCCCCCCCCCC") << c.what;
    } else {
      EXPECT_EQ(result, DosErrorFromErrno(c.error, true)) << c.what;
      EXPECT_EQ(ReadFile("USERON.BBS"), before) << c.what;
    }
  }
}

}  // namespace
}  // namespace platform
