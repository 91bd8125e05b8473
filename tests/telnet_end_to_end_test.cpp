// End to end with today's client: Debian's telnet in an 80 x 25 tmux pane
// reaches the real door through socat, as the README tells a sysop to set it
// up. The door asks for character mode with its own echo, so every key goes
// at once: /WHO is worked with cursor keys, Space and "W" with no Enter, the
// typed message arrives as NODE<n>.RA, /TODAY pages by Enter, and closing
// the client ends the door with the drop files written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "formats/semaphore_table.h"
#include "support/last_call_file.h"
#include "support/telnet_pane.h"

namespace door_e2e {
namespace {

namespace ts = test_support;

const std::string kHelp = "move to least/next page";
const std::string kPrompt = ">>>>> Press \u00b7ENTER\u00b7 to continue <<<<<";
const std::string kCursorMark = "\u2219";
const std::string kTagMark = "\u25a0";

std::vector<ts::LastCallFields> ThirteenCalls() {
  std::vector<ts::LastCallFields> calls;
  for (int i = 1; i <= 13; ++i) {
    ts::LastCallFields call;
    call.userName = "Caller Number " + std::to_string(100 + i);
    calls.push_back(call);
  }
  return calls;
}

TEST(TelnetEndToEndTest, DebiansTelnetClientWorksTheDoorKeyByKeyThroughSocat) {
  const std::string missing = ts::TelnetPane::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing << " (scripts/install-deps)";
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  formats::SemaphoreRecord record;
  formats::SetSemaphoreLine(record, "3");
  formats::SetSemaphoreName(record, install.programDir + "NONE");
  formats::SetSemaphoreMessage(record, "Mailer on line 3");
  ts::WriteBytes(
      install.programDir + "SEMA.DAT",
      std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()));
  ts::WriteUserOnBbs(install.systemDir, {Online("Edda Winterbourne", 1), Online("Anna Ashford", 2),
                                         Online("Bert Bell", 3)});
  ts::WriteLastCallBbs(install.systemDir, ThirteenCalls());

  ts::TelnetPaneOptions options;
  options.command = install.morv + " /WHO /TODAY";
  options.workingDirectory = install.lineDir;
  options.environment = {
      {"RA", install.systemDir}, {"MORV_COM1", "stdio"}, {"MORV_CHARSET", "utf-8"}};
  options.pane.environment = {{"LC_ALL", "C.UTF-8"}};
  ts::TelnetPane telnet(options);
  ASSERT_TRUE(telnet.Start()) << telnet.SocatLine();
  const ts::TmuxPane& pane = telnet.Pane();
  ASSERT_TRUE(pane.WaitForText(kHelp, kGenerousMs)) << pane.Capture();
  ASSERT_TRUE(pane.WaitForRows(
      [](const std::vector<std::string>& rows) { return CharacterAt(rows[7], 2) == kCursorMark; },
      kGenerousMs))
      << pane.Capture();

  // Down, Space and W, with no Enter: the cursor moves to line 2, which is
  // tagged, and the editor opens.
  ASSERT_TRUE(pane.SendKeys({"Down"}));
  ASSERT_TRUE(pane.WaitForRows(
      [](const std::vector<std::string>& rows) { return CharacterAt(rows[9], 2) == kCursorMark; },
      kGenerousMs))
      << pane.Capture();
  ASSERT_TRUE(pane.SendKeys({"Space"}));
  ASSERT_TRUE(pane.WaitForRows(
      [](const std::vector<std::string>& rows) { return CharacterAt(rows[10], 2) == kTagMark; },
      kGenerousMs))
      << pane.Capture();
  ASSERT_TRUE(pane.SendKeys({"W"}));
  ASSERT_TRUE(pane.WaitForText("Message to tagged users", kGenerousMs)) << pane.Capture();

  // The text typed shows once, the door's echo (the client echoes nothing),
  // and Escape alone sends it.
  ASSERT_TRUE(pane.SendText("Hello from telnet"));
  ASSERT_TRUE(pane.WaitForRows(
      [](const std::vector<std::string>& rows) { return Trimmed(rows[4]) == "Hello from telnet"; },
      kGenerousMs))
      << pane.Capture();
  EXPECT_FALSE(ts::PathExists(install.systemDir + "NODE2.RA"));
  ASSERT_TRUE(pane.SendKeys({"Escape"}));
  ASSERT_TRUE(pane.WaitForText(kPrompt, kGenerousMs)) << pane.Capture();
  EXPECT_EQ(ToText(ts::ReadFile(install.systemDir + "NODE2.RA")),
            "        MORV V1.00+   Who is online node message\r\n\r\nEdda Winterbourne  said:\r\n"
            "\r\nHello from telnet\r\n\r\n\x0b]258\x01\r\n");
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(pane.WaitForText(kHelp, kGenerousMs)) << pane.Capture();
  ASSERT_TRUE(pane.SendKeys({"Escape"}));

  // /TODAY pages by Enter.
  ASSERT_TRUE(pane.WaitForText("Today callers at Lantern Point BBS", kGenerousMs))
      << pane.Capture();
  ASSERT_TRUE(pane.WaitForText(kPrompt, kGenerousMs)) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("Caller Number 113"), std::string::npos);
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(pane.WaitForText("Caller Number 113", kGenerousMs)) << pane.Capture();

  // The caller leaves: the door ends on the lost carrier and hands the line
  // back with the drop files written.
  ASSERT_TRUE(telnet.CloseClient()) << pane.Capture();
  ASSERT_TRUE(telnet.WaitForCommandsToEnd(kGenerousMs));
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  const std::string log = ToText(ts::ReadFile(install.logFile));
  const size_t lastLine = log.rfind("\r\n", log.size() - 3);
  EXPECT_TRUE(
      IsDoorLogLine(log.substr(lastLine == std::string::npos ? 0 : lastLine + 2), "Carrier lost"))
      << log;
}

}  // namespace
}  // namespace door_e2e
