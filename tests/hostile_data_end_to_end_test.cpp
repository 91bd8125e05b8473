// End to end: names, aliases and towns in USERON.BBS and LASTCALL.BBS that
// hold escape sequences and control characters, and length bytes above
// their field's maximum. The door shows every list, cuts each text to its
// field, reads nothing of the next field, and the sysop's terminal gets only
// what the console draws: a sequence in a name cannot retitle or clear it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"

namespace door_e2e {
namespace {

namespace ts = test_support;

// Clears the screen, retitles the terminal, rings the bell, blinks.
const std::string kHostileName = "\x1b[2J\x1b]2;PWNED\x07\x1b[5mMallory";
const std::string kHostileTown = "\r\n\x08\x08\x0c\x1b[31mTown";
const std::string kLongName(35, 'N');

// Record bytes with the length byte of the text at offset set to 255.
void OverlongLength(std::string* records, size_t offset) { (*records)[offset] = '\xff'; }

void LayOutHostileBbs(const Installation& install, const ts::ExitInfoBbsFields& caller) {
  install.LayOutRemoteAccess2(caller, DorInfoOnCom1());
  ts::WriteBytes(install.programDir + "SEMA.DAT", "");
  std::vector<ts::UserOnFields> online(3);
  online[0].userName = caller.userName;
  online[0].line = 1;
  online[1].userName = kHostileName;
  online[1].alias = "\x1b[?1049h\x1b[6n";
  online[1].location = kHostileTown;
  online[1].line = 2;
  online[2].userName = kLongName;
  online[2].alias = "Alias";
  online[2].location = std::string(25, 'T');
  online[2].line = 3;
  std::string users = ToText(ts::UserOnBbs(online));
  OverlongLength(&users, 2 * 214 + 0);   // the name's length byte
  OverlongLength(&users, 2 * 214 + 75);  // the town's
  ts::WriteBytes(install.systemDir + "USERON.BBS", users);

  std::vector<ts::LastCallFields> calls(2);
  calls[0].userName = kHostileName;
  calls[0].location = kHostileTown;
  calls[1].userName = kLongName;
  calls[1].location = std::string(25, 'T');
  std::string lastCalls = ToText(ts::LastCallBbs(calls));
  OverlongLength(&lastCalls, 118 + 1);   // the name's length byte
  OverlongLength(&lastCalls, 118 + 73);  // the town's
  ts::WriteBytes(install.systemDir + "LASTCALL.BBS", lastCalls);
}

TEST(HostileDataEndToEndTest, TheCallerGetsEveryListWithTextsCutToTheirFields) {
  signal(SIGPIPE, SIG_IGN);
  for (const std::string option : {"/WHO", "/TODAY"}) {
    Installation install;
    LayOutHostileBbs(install, RemoteCaller());
    HeadlessDoor door;
    ASSERT_TRUE(door.Start(install, {option}));
    std::string received;
    const std::string& awaited = option == "/WHO" ? kWhoHelp : kContinue;
    ASSERT_TRUE(ts::ReadUntilShown(door.caller, &received, awaited, 1, kGenerousMs))
        << option << ": " << WithoutAnsi(received);
    ts::WriteAll(door.caller, option == "/WHO" ? "\x1b" : "\r");
    received += door.CallerBytes();
    EXPECT_EQ(door.Wait(), 0) << option;
    const std::string plain = WithoutAnsi(received);
    // A length byte of 255 gives the field's 35 (or 25) characters, no more.
    // A length byte of 255 gives at most the field's characters (35, 25),
    // and /TODAY's columns cut them further (18, 22).
    const size_t nameShown = option == "/WHO" ? 35 : 18;
    const size_t townShown = option == "/WHO" ? 25 : 22;
    EXPECT_NE(plain.find(std::string(nameShown, 'N')), std::string::npos) << option;
    EXPECT_EQ(plain.find(std::string(nameShown + 1, 'N')), std::string::npos) << option;
    EXPECT_NE(plain.find(std::string(townShown, 'T')), std::string::npos) << option;
    EXPECT_EQ(plain.find(std::string(townShown + 1, 'T')), std::string::npos) << option;
    if (option == "/WHO") {
      EXPECT_NE(plain.find("Mallory"), std::string::npos);
    }
    // The class colours stand between the characters of a name, so the
    // sequences in it never reach the caller whole.
    EXPECT_EQ(received.find("\x1b]2;PWNED"), std::string::npos) << option;
    EXPECT_EQ(received.find("\x1b[2J\x1b]"), std::string::npos) << option;
    ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  }
}

TEST(HostileDataEndToEndTest, TheSysopsTerminalIsNeitherRetitledNorSwitched) {
  Installation install;
  LayOutHostileBbs(install, LocalCaller());
  TmuxDoor door;
  ASSERT_TRUE(door.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(door.Start(install, {"/WHO"}, {}));
  ASSERT_TRUE(door.WaitForScreen([](const std::vector<std::string>& rows) {
    return Joined(rows).find(kWhoHelp) != std::string::npos;
  })) << Joined(door.Screen());
  const std::vector<std::string> rows = door.Screen();
  EXPECT_NE(Joined(rows).find("Mallory"), std::string::npos) << Joined(rows);
  EXPECT_NE(Joined(rows).find(kLongName), std::string::npos);
  EXPECT_EQ(Joined(rows).find(kLongName + "N"), std::string::npos);
  EXPECT_NE(door.Title(), "PWNED");
  EXPECT_EQ(door.AlternateScreen(), "0");
  door.SendKeys({"Escape"});
  EXPECT_EQ(door.WaitForExit(), 0);
}

}  // namespace
}  // namespace door_e2e
