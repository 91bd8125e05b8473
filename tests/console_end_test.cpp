// End to end: after any end of the door, the sysop's shell carries on below
// the door's last screen. A caller who hangs up on the who-is-online page
// leaves the door's cursor in the middle of that page; the prompt comes
// below the page all the same, not over it.
#include <unistd.h>

#include "door_end_to_end_test_fixture.h"

namespace door_e2e {
namespace {

namespace ts = test_support;

TEST(ConsoleEndTest, AfterALostCarrierThePromptFollowsTheLastScreen) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  ts::WriteBytes(install.programDir + "SEMA.DAT", "");
  ts::UserOnFields online;
  online.userName = "Edda Winterbourne";
  online.line = 1;
  ts::WriteUserOnBbs(install.systemDir, {online});
  ts::PtyPair line;
  ASSERT_TRUE(ts::OpenPtyPair(&line));
  ts::TmuxPane pane;
  if (!pane.Available()) {
    ts::ClosePtyPair(line);
    GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
  }
  ASSERT_TRUE(pane.Start("env LANG=C.UTF-8 RA=" + ShellQuote(install.systemDir) +
                             " MORV_COM1=" + ShellQuote(line.slaveName) + " " +
                             ShellQuote(install.morv) + " /WHO; echo \"sh\\$ exit $?\"",
                         install.lineDir));
  std::string received;
  const bool shown =
      ts::ReadUntilShown(line.master, &received, "Edda Winterbourne", 1, kGenerousMs);
  std::vector<std::string> page;
  // The page as the sysop sees it before the caller hangs up.
  EXPECT_TRUE(pane.WaitForRows(
      [&](const std::vector<std::string>& rows) {
        page = rows;
        return RowStartingWith(rows, "sh$") < 0 &&
               Joined(rows).find("Edda Winterbourne") != std::string::npos;
      },
      kGenerousMs));
  ts::ClosePtyPair(line);  // the caller hangs up
  ASSERT_TRUE(shown) << received;
  std::vector<std::string> rows;
  ASSERT_TRUE(pane.WaitForRows(
      [&](const std::vector<std::string>& shownRows) {
        rows = shownRows;
        return RowStartingWith(shownRows, "sh$ exit 0") >= 0;
      },
      kGenerousMs))
      << pane.Capture();
  const int prompt = RowStartingWith(rows, "sh$ exit 0");
  // Row 25, the status line, is cleared at the end; the page is above it.
  int lastOfPage = -1;
  for (int row = 0; row + 1 < static_cast<int>(page.size()); ++row) {
    if (!Trimmed(page[row]).empty()) lastOfPage = row;
  }
  ASSERT_GE(lastOfPage, 0);
  // What the page showed on its last row is still there, above the prompt
  // (moved up by as many rows as the terminal scrolled for it).
  const std::string lastText = Trimmed(page[lastOfPage]);
  int lastNow = -1;
  for (int row = 0; row < prompt; ++row) {
    if (Trimmed(rows[row]) == lastText) lastNow = row;
  }
  EXPECT_GE(lastNow, 0) << "the page's last row \"" << lastText << "\" was overwritten:\n"
                        << pane.Capture();
  for (int row = prompt + 1; row < static_cast<int>(rows.size()); ++row) {
    EXPECT_EQ(Trimmed(rows[row]), "") << pane.Capture();
  }
}

}  // namespace
}  // namespace door_e2e
