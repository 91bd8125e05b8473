// Text files: line ends CR LF and LF, the 255-character cut, the end of the
// file, and CR LF on writing.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_test_fixture.h"
#include "platform/file_calls.h"
#include "support/faulty_file_calls.h"

namespace platform {
namespace {

using TextFileTest = DosFilesTest;

// Every line of the file, read until TextEof.
std::vector<std::string> ReadAllLines(const std::string& name) {
  TextReader reader;
  EXPECT_EQ(TextOpenRead(name, &reader), kDosOk);
  std::vector<std::string> lines;
  while (!TextEof(reader) && lines.size() < 100000) {
    std::string line;
    EXPECT_EQ(TextReadLine(reader, &line), kDosOk);
    lines.push_back(line);
  }
  EXPECT_EQ(TextCloseRead(reader), kDosOk);
  return lines;
}

TEST_F(TextFileTest, LinesEndInCrLfOrABareLf) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string contents;
    Lines expected;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\nthree", {"one", "two", "three"}},  // the last line has no line end
      {"one\n\n\r\nfour\n", {"one", "", "", "four"}},
      {"a\rb\r\n", {"a\rb"}},  // a CR alone ends no line
      {"tail\r", {"tail\r"}},
      {"\r\n", {""}},
      {"", {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string file = "CASE" + std::to_string(i) + ".TXT";
    MakeFile(file, cases[i].contents);
    EXPECT_EQ(ReadAllLines(Path(file)), cases[i].expected) << "case " << i;
  }
}

TEST_F(TextFileTest, LongLinesAreCutTo255AndTheRestOfTheLineSkipped) {
  const std::string a255(255, 'a');
  struct Case {
    std::string line;  // as in the file, before its CR LF
    std::string expected;
  };
  const Case cases[] = {
      {std::string(300, 'x'), std::string(255, 'x')},
      {a255, a255},
      {a255 + "b", a255},
      {a255 + "\r", a255},  // the 256th byte is the CR of "...\r\r\n"
      {std::string(254, 'a') + "\rb", std::string(254, 'a') + "\r"},  // a CR inside stays
      {std::string(40000, 'y'), std::string(255, 'y')},               // longer than the read buffer
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (const char* end : {"\r\n", "\n"}) {
      MakeFile("LONG.TXT", cases[i].line + end + "next line" + end);
      EXPECT_EQ(ReadAllLines(Path("LONG.TXT")),
                (std::vector<std::string>{cases[i].expected, "next line"}))
          << "case " << i << (end[0] == '\r' ? " CR LF" : " LF");
    }
  }
}

TEST_F(TextFileTest, ManyLinesAcrossTheReadBuffer) {
  std::string contents;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    std::string line(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26));
    line += std::to_string(i);
    expected.push_back(line);
    contents += line + (i % 3 == 0 ? "\n" : "\r\n");
  }
  MakeFile("MANY.TXT", contents);
  EXPECT_EQ(ReadAllLines(Path("MANY.TXT")), expected);
}

TEST_F(TextFileTest, AtTheEndALineReadGivesTheEmptyText) {
  MakeFile("END.TXT", "only\r\n");
  TextReader reader;
  ASSERT_EQ(TextOpenRead(Path("end.txt"), &reader), kDosOk);
  EXPECT_FALSE(TextEof(reader));
  std::string line;
  ASSERT_EQ(TextReadLine(reader, &line), kDosOk);
  EXPECT_EQ(line, "only");
  EXPECT_TRUE(TextEof(reader));
  for (int i = 0; i < 2; ++i) {
    line = "stale";
    EXPECT_EQ(TextReadLine(reader, &line), kDosOk);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(TextEof(reader));
  }
  EXPECT_EQ(TextCloseRead(reader), kDosOk);
}

// Reading /proc/self/mem at its start fails with EIO: a file that opens but
// cannot be read. The failure is no end of the file; the line read gives it.
TEST_F(TextFileTest, AReadErrorIsNoEndOfFileButTheErrorOfTheNextLineRead) {
  TextReader reader;
  ASSERT_EQ(TextOpenRead("/proc/self/mem", &reader), kDosOk);
  EXPECT_FALSE(TextEof(reader));
  EXPECT_FALSE(TextEof(reader));  // asking again keeps the error for the read
  std::string line = "stale";
  EXPECT_EQ(TextReadLine(reader, &line), kDosReadFault);
  EXPECT_EQ(line, "");
  EXPECT_EQ(TextCloseRead(reader), kDosOk);
}

TEST_F(TextFileTest, OpenFailures) {
  MapDriveC();
  TextReader reader;
  EXPECT_EQ(TextOpenRead("C:\\MISSING.TXT", &reader), kDosFileNotFound);
  EXPECT_EQ(TextOpenRead("C:\\NODIR\\A.TXT", &reader), kDosPathNotFound);
  EXPECT_EQ(TextOpenRead("C:\\" + std::string(300, 'L'), &reader), kDosFileNotFound);
  TextWriter writer;
  EXPECT_EQ(TextOpenAppend("C:\\RA.LOG", &writer), kDosFileNotFound);
  EXPECT_EQ(TextCreate("C:\\NODIR\\RA.LOG", &writer), kDosPathNotFound);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(TextFileTest, WritingUsesCrLfAndReplacesACaseVariant) {
  MakeFile("Node3.Ra", "old text that is longer");
  TextWriter writer;
  ASSERT_EQ(TextCreate(Path("NODE3.RA"), &writer), kDosOk);
  ASSERT_EQ(TextWriteLine(writer, "first"), kDosOk);
  ASSERT_EQ(TextWrite(writer, "se"), kDosOk);
  ASSERT_EQ(TextWriteLine(writer, "cond"), kDosOk);
  ASSERT_EQ(TextWriteLine(writer, ""), kDosOk);
  ASSERT_EQ(TextCloseWrite(writer), kDosOk);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Node3.Ra"});
  EXPECT_EQ(ReadFile("Node3.Ra"), "first\r\nsecond\r\n\r\n");
}

TEST_F(TextFileTest, AppendAddsAtTheEnd) {
  MakeFile("RA.LOG", "earlier\r\n");
  TextWriter writer;
  ASSERT_EQ(TextOpenAppend(Path("ra.log"), &writer), kDosOk);
  std::string big(20000, 'z');  // more than the write buffer holds
  ASSERT_EQ(TextWriteLine(writer, big), kDosOk);
  ASSERT_EQ(TextWriteLine(writer, "last"), kDosOk);
  ASSERT_EQ(TextCloseWrite(writer), kDosOk);
  EXPECT_EQ(ReadFile("RA.LOG"), "earlier\r\n" + big + "\r\nlast\r\n");
}

TEST_F(TextFileTest, AWriteThatCannotCompleteGives101) {
  TextWriter writer;
  ASSERT_EQ(TextOpenAppend("/dev/full", &writer), kDosOk);
  ASSERT_EQ(TextWriteLine(writer, "a line"), kDosOk);  // still in the buffer
  EXPECT_EQ(TextCloseWrite(writer), kDosIncompleteWrite);
  EXPECT_EQ(writer.file.fd, -1);
}

// A disk that fills up during the write: half the line goes out, then no
// room is left. The half is taken back and the log ends in its last whole line.
TEST_F(TextFileTest, AnAppendThatRunsOutOfRoomPartWayLeavesTheFileAsItWas) {
  MakeFile("RA.LOG", "earlier\r\n");
  TextWriter writer;
  ASSERT_EQ(TextOpenAppendOrCreate(Path("RA.LOG"), &writer), kDosOk);
  ASSERT_EQ(TextWriteLine(writer, "> 05-Mar 10:00:00 DOOR MORV: Write Msg to Anna"), kDosOk);
  {
    test_support::FaultyFileCalls full({.callNumber = 1, .error = ENOSPC, .shortWrite = true});
    EXPECT_EQ(TextCloseWrite(writer), kDosIncompleteWrite);
    EXPECT_EQ(full.HitCall(), "write");
  }
  EXPECT_EQ(ReadFile("RA.LOG"), "earlier\r\n");
}

// Writes of a disk that fills up while another program appends a line: the
// first write puts out half its bytes and the other program's line lands
// behind them, every later write finds no room.
int otherProgram = -1;
int writesSeen = 0;
ssize_t WriteBesideAnotherProgram(int fd, const void* data, size_t size) {
  if (++writesSeen > 1) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t half = HostFileCalls().write(fd, data, size / 2);
  if (HostFileCalls().write(otherProgram, "theirs\r\n", 8) != 8) return -1;
  return half;
}

// The half stays, since taking it back would take the other line with it.
TEST_F(TextFileTest, APartWithAnotherProgramsLineBehindItIsNotTakenBack) {
  MakeFile("RA.LOG", "earlier\r\n");
  TextWriter writer;
  ASSERT_EQ(TextOpenAppendOrCreate(Path("RA.LOG"), &writer), kDosOk);
  ASSERT_EQ(TextWriteLine(writer, "ours"), kDosOk);
  TextWriter other;
  ASSERT_EQ(TextOpenAppend(Path("RA.LOG"), &other), kDosOk);
  otherProgram = other.file.fd;
  writesSeen = 0;
  FileCalls calls = HostFileCalls();
  calls.write = WriteBesideAnotherProgram;
  SetFileCallsForTesting(&calls);
  int result = TextCloseWrite(writer);
  SetFileCallsForTesting(nullptr);
  EXPECT_EQ(result, kDosIncompleteWrite);
  EXPECT_EQ(writesSeen, 2);
  ASSERT_EQ(TextCloseWrite(other), kDosOk);
  EXPECT_EQ(ReadFile("RA.LOG"), "earlier\r\nourtheirs\r\n");
}

}  // namespace
}  // namespace platform
