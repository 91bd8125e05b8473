// Node messages: the file's text byte for byte, who receives a message (the
// users the screen shows, tagged, not the caller; of two records for a line
// the one shown), a waiting message kept in front of a new one, and a link
// planted at the file's name replaced, never followed.
#include "who_online/node_messages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door_core/exclusion_list.h"
#include "session/session_info.h"
#include "support/faulty_file_calls.h"
#include "support/unprivileged.h"
#include "who_online/who_test_fixture.h"

namespace who_online {
namespace {

// Tests the node message code from the text to the file on disk. The text tests compare whole
// strings against this head and the end below, spelled out as bytes instead of built from
// kFileNotice, so a changed notice shows up as a failure. ReceiversTest sets tags and exclusions
// and checks the names chosen. DeliveryTest works on real files in the fixture's BBS directory,
// including links, two writing processes and failing file calls.
const std::string kHead = "        MORV V1.00+   Who is online node message\r\n\r\n";
const std::string kEnd = "\r\n\x0b]258\x01\r\n";

TEST(NodeMessageTextTest, LinesUpToTheLastThatIsNotEmpty) {
  MessageLines lines{};
  lines[0] = "Hello there,";
  lines[2] = "see you in the chat.";
  EXPECT_EQ(NodeMessageText("Edda Winterbourne", lines),
            kHead + "Edda Winterbourne  said:\r\n\r\n" +
                "Hello there,\r\n\r\nsee you in the chat.\r\n" + kEnd);
}

TEST(NodeMessageTextTest, AnEmptyMessageHoldsEighteenEmptyLines) {
  std::string empty;
  // These 18 line ends come on top of the one that opens kEnd, so the text holds 19 empty lines
  // between the sender and the control line.
  for (int i = 0; i < kMessageLines; ++i) empty += "\r\n";
  EXPECT_EQ(NodeMessageText("Frost", MessageLines{}),
            kHead + "Frost  said:\r\n\r\n" + empty + kEnd);
}

TEST(NodeMessageTextTest, TheLastLineCounts) {
  MessageLines lines{};
  // The highest index, 17: the search for the last filled line stops at once, and the 17 empty
  // lines before it are kept.
  lines[kMessageLines - 1] = "P.S.";
  std::string text = NodeMessageText("Frost", lines);
  std::string body;
  for (int i = 0; i < kMessageLines - 1; ++i) body += "\r\n";
  EXPECT_EQ(text, kHead + "Frost  said:\r\n\r\n" + body + "P.S.\r\n" + kEnd);
}

// Gives each test a page of 25 lines and a known caller. The exclusion list is global to the
// process, so it is released after each test; a name hidden in one test would otherwise stay
// hidden in the next.
class ReceiversTest : public WhoTest {
 protected:
  void SetUp() override {
    WhoTest::SetUp();
    StartPage(25);
    session::Info().userName = "Edda Winterbourne";
  }
  void TearDown() override {
    door::ReleaseExclusionList();
    WhoTest::TearDown();
  }
  // Encodes the fields as USERON.BBS bytes and decodes them again, so the tests work on records
  // that come from the decoder and not on ones filled in by hand.
  static std::vector<formats::UserOnRecord> Records(const std::vector<ts::UserOnFields>& users) {
    ts::Bytes bytes = ts::UserOnBbs(users);
    return formats::DecodeUserOnRecords(std::string(bytes.begin(), bytes.end()));
  }
  static std::vector<std::string> Names(const std::vector<formats::UserOnRecord>& records) {
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(formats::UserOnName(record));
    return names;
  }
};

using NameList = std::vector<std::string>;

TEST_F(ReceiversTest, OnlyTaggedUsersTheScreenShows) {
  door::AddExclusionLine("Hidden Harry");
  auto records =
      Records({User("Anna Ashford", 2), User("Hidden Harry", 3), User("Bert Bell", 26), User("", 4),
               User("Carl Crane", 9), User("Edda Winterbourne", 5), User("Dora Dunn", 0)});
  Page().tags.fill(true);  // "A"
  Page().tags[0] = false;
  EXPECT_EQ(Names(MessageReceivers(records)), (NameList{"Anna Ashford", "Carl Crane"}));
  // Taking away one tag removes just that user, which shows that the tags are read anew at each
  // call.
  Page().tags[2] = false;
  EXPECT_EQ(Names(MessageReceivers(records)), (NameList{"Carl Crane"}));
}

TEST_F(ReceiversTest, OfTwoRecordsForALineTheOneShownReceives) {
  auto records = Records({User("Anna Ashford", 4), User("Bert Bell", 7), User("Carl Crane", 4)});
  Page().tags[4] = true;
  EXPECT_EQ(Names(MessageReceivers(records)), (NameList{"Carl Crane"}));

  // A later record that the screen does not show (hidden or empty) leaves
  // the earlier one shown.
  door::AddExclusionLine("Carl Crane");
  auto hidden = Records({User("Anna Ashford", 4), User("Carl Crane", 4), User("", 4)});
  EXPECT_EQ(Names(MessageReceivers(hidden)), (NameList{"Anna Ashford"}));
}

TEST_F(ReceiversTest, TheCallersOwnLineIsSkippedEvenWhenTagged) {
  auto records = Records({User("Edda Winterbourne", 1), User("Anna Ashford", 2)});
  // Both lines are tagged, so it is the name and not a missing tag that leaves the caller out.
  Page().tags[1] = Page().tags[2] = true;
  EXPECT_EQ(Names(MessageReceivers(records)), (NameList{"Anna Ashford"}));
  // Of two records for the caller's line, the shown one is the caller's: nobody there receives.
  auto two = Records({User("Anna Ashford", 1), User("Edda Winterbourne", 1)});
  EXPECT_EQ(Names(MessageReceivers(two)), (NameList{}));
}

TEST_F(ReceiversTest, EveryLineUpTo255) {
  StartPage(255);
  Page().tags.fill(true);
  // The lines run downwards, so the expected order also shows that receivers keep the order of the
  // records and are not sorted by line.
  auto records = Records({User("Anna Ashford", 255), User("Bert Bell", 254), User("Carl", 1)});
  EXPECT_EQ(Names(MessageReceivers(records)), (NameList{"Anna Ashford", "Bert Bell", "Carl"}));
}

class DeliveryTest : public WhoTest {};

TEST_F(DeliveryTest, TheFileNameIsTheLineInDecimal) {
  // The number carries no leading zeros, and the directory string already ends in its separator.
  EXPECT_EQ(NodeMessageFileName(3), raDir_ + "NODE3.RA");
  EXPECT_EQ(NodeMessageFileName(255), raDir_ + "NODE255.RA");
}

TEST_F(DeliveryTest, ANewFileHoldsTheMessageAlone) {
  ASSERT_EQ(DeliverNodeMessage(3, "first\r\n"), 0);
  EXPECT_EQ(ts::ReadBytes(raDir_ + "NODE3.RA"), "first\r\n");
  // Listing the directory shows that neither a temporary file nor the lock file is left beside the
  // message.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(raDir_))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, (std::vector<std::string>{"NODE3.RA"}));
}

TEST_F(DeliveryTest, AMessageStillWaitingStaysInFront) {
  ASSERT_EQ(DeliverNodeMessage(3, "first\r\n"), 0);
  ASSERT_EQ(DeliverNodeMessage(3, "second\r\n"), 0);
  EXPECT_EQ(ts::ReadBytes(raDir_ + "NODE3.RA"), "first\r\nsecond\r\n");
  // The BBS has shown and removed it: the next message stands alone.
  std::filesystem::remove(raDir_ + "NODE3.RA");
  ASSERT_EQ(DeliverNodeMessage(3, "third\r\n"), 0);
  EXPECT_EQ(ts::ReadBytes(raDir_ + "NODE3.RA"), "third\r\n");
}

TEST_F(DeliveryTest, AWaitingFileInOtherCaseIsTheOneAddedTo) {
  // The file's name is matched without regard to case, as under DOS. The existing file keeps its
  // spelling, and no second file appears under the upper-case name.
  ts::WriteBytes(raDir_ + "node4.ra", "waiting\r\n");
  ASSERT_EQ(DeliverNodeMessage(4, "new\r\n"), 0);
  EXPECT_EQ(ts::ReadBytes(raDir_ + "node4.ra"), "waiting\r\nnew\r\n");
  EXPECT_FALSE(std::filesystem::exists(raDir_ + "NODE4.RA"));
}

TEST_F(DeliveryTest, ALinkPlantedAtTheNameIsReplacedAndItsTargetLeftAsItWas) {
  const std::string target = root_.File("precious.txt");
  ts::WriteBytes(target, "precious contents\n");
  ASSERT_EQ(symlink(target.c_str(), (raDir_ + "NODE5.RA").c_str()), 0);
  ASSERT_EQ(DeliverNodeMessage(5, "hello\r\n"), 0);
  EXPECT_EQ(ts::ReadBytes(target), "precious contents\n");
  struct stat status;
  // lstat looks at the name itself; stat would follow a link and report its target as a regular
  // file, hiding the very case tested.
  ASSERT_EQ(lstat((raDir_ + "NODE5.RA").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(ts::ReadBytes(raDir_ + "NODE5.RA"), "hello\r\n");  // the target's text is not copied

  // The same for a link another user planted in a directory open to all.
  chmod(raDir_.c_str(), 0777);
  const std::string link = raDir_ + "NODE6.RA";
  // The link is made by a process without privileges, which the open mode set above allows.
  ASSERT_EQ(
      ts::RunUnprivileged(root_.path(), [&] { return symlink(target.c_str(), link.c_str()); }), 0);
  ASSERT_EQ(DeliverNodeMessage(6, "hi\r\n"), 0);
  EXPECT_EQ(ts::ReadBytes(target), "precious contents\n");
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(ts::ReadBytes(link), "hi\r\n");
  chmod(raDir_.c_str(), 0755);
}

TEST_F(DeliveryTest, ALinkToNothingIsReplacedAndNoFileMadeWhereItPoints) {
  // The second spelling reaches the link through the search that ignores case. In both rounds the
  // new file gets the upper-case name, unlike a waiting regular file, which keeps its own.
  for (const char* name : {"NODE5.RA", "node5.ra"}) {
    const std::string target = root_.File("created-through-the-link");
    ASSERT_EQ(symlink(target.c_str(), (raDir_ + name).c_str()), 0);
    ASSERT_EQ(DeliverNodeMessage(5, "hello\r\n"), 0) << name;
    // The target was missing from the start, so a file there could come only from writing through
    // the link.
    EXPECT_FALSE(std::filesystem::exists(target)) << name;
    struct stat status;
    // The link is gone; the message stands in a file of its own.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(raDir_))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"NODE5.RA"})) << name;
    ASSERT_EQ(lstat((raDir_ + "NODE5.RA").c_str(), &status), 0) << name;
    EXPECT_TRUE(S_ISREG(status.st_mode)) << name;
    EXPECT_EQ(ts::ReadBytes(raDir_ + "NODE5.RA"), "hello\r\n");
    // Clears the name so that the second round starts from an empty directory.
    std::filesystem::remove(raDir_ + "NODE5.RA");
  }
}

TEST_F(DeliveryTest, TwoLinesWritingToOneLineAtOnceBothReachIt) {
  constexpr int kEach = 40;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    // Separate processes stand for two lines of the BBS, each taking the lock through a descriptor
    // of its own.
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) {
        // The codes are combined with OR, so one failed delivery out of 40 still shows in the exit
        // status.
        failed |=
            DeliverNodeMessage(7, "from " + std::to_string(w) + " #" + std::to_string(i) + "\r\n");
      }
      // _exit ends the child without running the parent's exit handlers or flushing its copied
      // output buffers, and keeps it from going on with the tests.
      _exit(failed == 0 ? 0 : 1);
    }
  }
  for (pid_t writer : writers) {
    int status = 0;
    // Both writers must have ended before the file is read, or messages still to come would be
    // reported as lost.
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string file = ts::ReadBytes(raDir_ + "NODE7.RA");
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kEach; ++i) {
      const std::string message = "from " + std::to_string(w) + " #" + std::to_string(i) + "\r\n";
      // Looks for all 80 messages but not for an order between the two writers, which depends on
      // scheduling.
      EXPECT_NE(file.find(message), std::string::npos) << message;
    }
  }
}

TEST_F(DeliveryTest, AFailureAtEachFileCallKeepsTheWaitingMessageWhole) {
  const std::string file = raDir_ + "NODE8.RA";
  int calls = ts::ForEachFailingFileCall(
      [&] {
        // The directory is built afresh, so a run does not inherit what the one before it left.
        std::filesystem::remove_all(raDir_);
        std::filesystem::create_directories(raDir_);
        ts::WriteBytes(file, "waiting\r\n");
      },
      [] { return DeliverNodeMessage(8, "new\r\n"); },
      [&](const ts::FaultRun& run) {
        const std::string now = ts::ReadBytes(file);
        // A failing call need not fail the delivery: a lock that cannot be had is passed over, for
        // instance. Then both messages must be there; after an error the old one must be
        // unchanged.
        if (run.result == 0) {
          EXPECT_EQ(now, "waiting\r\nnew\r\n") << run.label;
        } else {
          EXPECT_EQ(now, "waiting\r\n") << run.label;
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(raDir_))
          left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, (std::vector<std::string>{"NODE8.RA"})) << run.label;
      });
  // Without a single call made to fail, the checks above would have proved nothing.
  EXPECT_GT(calls, 0);
}

TEST_F(DeliveryTest, AFailureLeavesNoTemporaryFileBehind) {
  const std::string dir = raDir_;
  // Permission bits do not hold back root, so the delivery into the read-only directory has to run
  // without privileges.
  int code = ts::RunUnprivileged(root_.path(), [&] {
    chmod(dir.c_str(), 0555);
    return DeliverNodeMessage(6, "x\r\n");
  });
  // Put back before the assertions, because a failing ASSERT leaves the test at once.
  chmod(dir.c_str(), 0755);
  ASSERT_NE(code, -1);
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
}  // namespace who_online
