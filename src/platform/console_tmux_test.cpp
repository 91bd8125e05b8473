// The console on a real terminal: console_demo runs in a tmux pane, and the
// pane shows the code page 437 glyphs in their PC colours, stays on the
// normal screen, and is back in cooked mode with echo after every kind of
// end, with the program's last picture still readable.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_tmux_test_fixture.h"
#include "support/bbs_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace platform {
namespace {

using console_test::kPaneWaitMs;
using console_test::PaneFor;
using console_test::ProgramBesideTest;
using test_support::PaneCell;
using test_support::PaneCells;
using test_support::PathExists;
using test_support::ShellQuote;
using test_support::TmuxPane;

std::string ReadText(const std::string& path) {
  test_support::Bytes bytes = test_support::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// PC colour 0..7 -> ANSI colour number.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What console_demo draws: text at a position in an attribute.
struct ExpectedText {
  int column;
  int row;
  const char* utf8;
  uint8_t attr;
};

const ExpectedText kPicture[] = {
    {1, 1, " MORV console demo ", 0x1E},
    {3, 3, "┌────────┐", 0x0B},
    {3, 4, "│", 0x0B},
    {4, 4, "░▒▓█", 0x0A},
    {8, 4, " ☺ ", 0x4F},
    {12, 4, "│", 0x0B},
    {3, 5, "└────────┘", 0x0B},
    {3, 7, "BLINK", 0x8E},
    {10, 7, "green", 0x02},
    {1, 9, "Press a key.", 0x07},
    {1, 25, "LAST ROW", 0x07},
};

// The number of characters of a UTF-8 text.
size_t Characters(const std::string& utf8) {
  size_t count = 0;
  for (char ch : utf8) count += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return count;
}

// Compares a cell's colours with a PC attribute. The terminal's default
// colours stand for light grey on black (colour pair 0 on 64-pair terminals).
void ExpectAttribute(const PaneCell& cell, uint8_t attr, const std::string& where) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  int shownFg = cell.foreground < 0 ? 7 : cell.foreground;
  int shownBg = cell.background < 0 ? 0 : cell.background;
  EXPECT_EQ(shownFg & 7, kAnsiOfPc[fg & 7]) << where;
  EXPECT_EQ(shownFg >= 8 || cell.bold, (fg & 8) != 0) << where << " brightness";
  EXPECT_EQ(shownBg, kAnsiOfPc[bg]) << where << " background";
  EXPECT_EQ(cell.blink, (attr & 0x80) != 0) << where << " blink";
}

// The picture, moved up by `scrolled` rows (at the end the shell's prompt
// takes the row below the last one; what went off the top is not looked for).
void ExpectPicture(const std::string& captureWithEscapes, int scrolled = 0) {
  std::vector<PaneCells> rows = test_support::ParsePaneCells(captureWithEscapes);
  ASSERT_GE(rows.size(), 25u) << captureWithEscapes;
  for (const ExpectedText& text : kPicture) {
    if (text.row <= scrolled) continue;
    const PaneCells& row = rows[text.row - 1 - scrolled];
    std::string where =
        "row " + std::to_string(text.row) + " column " + std::to_string(text.column);
    size_t length = Characters(text.utf8);
    ASSERT_GE(row.size(), text.column - 1 + length)
        << where << ": " << test_support::CellsText(row);
    PaneCells part(row.begin() + (text.column - 1), row.begin() + (text.column - 1 + length));
    EXPECT_EQ(test_support::CellsText(part), text.utf8) << where;
    for (size_t i = 0; i < part.size(); ++i) {
      if (part[i].glyph == " " && (text.attr & 0x70) == 0) continue;  // colour of a blank is moot
      ExpectAttribute(part[i], text.attr, where + " +" + std::to_string(i));
    }
  }
}

bool HasFlag(const std::string& sttyAll, const std::string& flag) {
  // stty -a lists a flag as "flag" when set and "-flag" when clear.
  for (size_t at = sttyAll.find(flag); at != std::string::npos; at = sttyAll.find(flag, at + 1)) {
    bool startsWord = at == 0 || sttyAll[at - 1] == ' ' || sttyAll[at - 1] == '\n';
    size_t after = at + flag.size();
    bool endsWord = after >= sttyAll.size() || sttyAll[after] == ' ' || sttyAll[after] == '\n' ||
                    sttyAll[after] == ';';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// The pane's script, written into the directory: note the tty modes there,
// run the demo, note the modes after it, and end with the demo's exit code.
// Returns the command line that runs it.
std::string PaneScript(const test_support::TempDir& notes, const std::string& demoCommand) {
  const std::string script = notes.File("pane.sh");
  test_support::WriteTextFile(notes.path(), "pane.sh",
                              "ulimit -c 0\n"
                              "cd " +
                                  ShellQuote(notes.path()) +
                                  "\n"
                                  "stty -g > before\n" +
                                  demoCommand +
                                  "\n"
                                  "code=$?\n"
                                  "stty -g > after\n"
                                  "stty -a > after-all\n"
                                  "exit $code\n");
  return "sh " + ShellQuote(script);
}

std::string Demo() { return ShellQuote(ProgramBesideTest("console_demo")); }

class ConsoleTmuxTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PathExists(ProgramBesideTest("console_demo")))
        << "console_demo is built beside this test";
  }

  // Waits for the demo's end and checks what it left behind.
  void ExpectEndedWith(const TmuxPane& pane, int exitCode) {
    int status = pane.WaitForExit(kPaneWaitMs);
    ASSERT_NE(status, -1) << pane.Capture();
    EXPECT_EQ(status, exitCode);
    std::string before = ReadText(notes_.File("before"));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(ReadText(notes_.File("after")), before) << "the tty modes are restored";
    std::string all = ReadText(notes_.File("after-all"));
    EXPECT_TRUE(HasFlag(all, "echo")) << all;
    EXPECT_TRUE(HasFlag(all, "icanon")) << all;
    EXPECT_EQ(pane.Display("#{alternate_on}"), "0");
    // The picture reaches row 25, so the terminal scrolled by one row for
    // the shell to carry on below it.
    ExpectPicture(pane.CaptureWithEscapes(), 1);
  }

  test_support::TempDir notes_;
};

TEST_P(ConsoleTmuxTest, ShowsGlyphsAndColoursAndLeavesTheLastScreen) {
  TmuxPane pane(PaneFor(GetParam()));
  // On the plain screen type the locale is left unset: the console must
  // still speak UTF-8 to the terminal.
  std::string locale =
      std::string(GetParam()) == "screen" ? "env -u LC_ALL -u LANG -u LC_CTYPE " : "";
  ASSERT_TRUE(pane.Start(PaneScript(notes_, locale + Demo() + " draw 60000")));
  ASSERT_TRUE(pane.WaitForText("LAST ROW", kPaneWaitMs)) << pane.Capture();
  ASSERT_TRUE(pane.WaitForText("Press a key.", kPaneWaitMs)) << pane.Capture();
  EXPECT_EQ(pane.Display("#{alternate_on}"), "0") << "no alternate screen";
  ExpectPicture(pane.CaptureWithEscapes());
  // The hardware cursor stands where the CRT cursor is: column 1 of row 10.
  EXPECT_EQ(pane.Display("#{cursor_x},#{cursor_y}"), "0,9");
  pane.SendKeys({"q"});
  ExpectEndedWith(pane, 0);
  // The shell carries on below the last screen, not at the cursor above
  // its last row.
  EXPECT_EQ(pane.Display("#{cursor_x},#{cursor_y}"), "0,24");
}

TEST_P(ConsoleTmuxTest, HaltThroughTheExitChainRestoresTheTerminal) {
  TmuxPane pane(PaneFor(GetParam()));
  ASSERT_TRUE(pane.Start(PaneScript(notes_, Demo() + " halt")));
  ExpectEndedWith(pane, 3);
}

TEST_P(ConsoleTmuxTest, FatalSignalRestoresTheTerminal) {
  TmuxPane pane(PaneFor(GetParam()));
  ASSERT_TRUE(pane.Start(PaneScript(notes_, Demo() + " crash 2>/dev/null")));
  ExpectEndedWith(pane, 128 + 6);  // SIGABRT
}

// Every signal that ends the program past the exit chain, not only abort():
// an illegal instruction, a quit, an exceeded file size limit.
TEST_P(ConsoleTmuxTest, OtherFatalSignalsRestoreTheTerminal) {
  for (int signo : {SIGILL, SIGQUIT, SIGTRAP}) {
    SCOPED_TRACE("signal " + std::to_string(signo));
    TmuxPane pane(PaneFor(GetParam()));
    ASSERT_TRUE(pane.Start(
        PaneScript(notes_, Demo() + " signal " + std::to_string(signo) + " 2>/dev/null")));
    ExpectEndedWith(pane, 128 + signo);
  }
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, ConsoleTmuxTest,
                         ::testing::Values("screen", "tmux-256color"),
                         console_test::TerminalTypeTestName);

TEST(ConsoleSizeTest, HiddenCellsTextNamesWhatASmallerTerminalCannotShow) {
  struct Case {
    int columns;
    int rows;
    const char* text;
  };
  const Case cases[] = {
      {80, 25, ""},
      {80, 24, "row 25 was not visible"},
      {80, 20, "rows 21 to 25 were not visible"},
      {79, 25, "column 80 was not visible"},
      {70, 25, "columns 71 to 80 were not visible"},
      {79, 24, "row 25 and column 80 were not visible"},
      {60, 10, "rows 11 to 25 and columns 61 to 80 were not visible"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HiddenCellsText(c.columns, c.rows), c.text) << c.columns << "x" << c.rows;
  }
}

// On a terminal of 80 x 24 the console says once, on standard error after
// the terminal is restored, that row 25 was not visible; on 80 x 25 it says
// nothing.
TEST(ConsoleSizeTest, ASmallerTerminalIsNamedOnceOnStandardErrorAtTheEnd) {
  for (int rows : {24, 25}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    test_support::TempDir notes;
    test_support::TmuxPaneOptions options = PaneFor("tmux-256color");
    options.rows = rows;
    TmuxPane pane(options);
    ASSERT_TRUE(pane.Start(
        PaneScript(notes, Demo() + " draw 60000 2> " + ShellQuote(notes.File("stderr")))));
    ASSERT_TRUE(pane.WaitForText("Press a key.", kPaneWaitMs)) << pane.Capture();
    pane.SendKeys({"q"});
    ASSERT_EQ(pane.WaitForExit(kPaneWaitMs), 0) << pane.Capture();
    EXPECT_EQ(ReadText(notes.File("stderr")),
              rows == 25 ? ""
                         : "console_demo: the terminal was smaller than 80x25: row 25 was not "
                           "visible\n");
  }
}

TEST(ConsoleHeadlessTest, WithoutATerminalNothingIsWritten) {
  std::string demo = ProgramBesideTest("console_demo");
  ASSERT_TRUE(PathExists(demo));
  test_support::ChildOptions options;
  options.program = demo;
  options.arguments = {"draw", "0"};
  options.stdoutMode = test_support::StreamMode::kPipe;
  options.stderrMode = test_support::StreamMode::kInherit;
  test_support::ChildProcess child;
  ASSERT_TRUE(test_support::StartChild(options, &child));
  std::string output = test_support::ReadToEnd(child.stdoutFd, kPaneWaitMs);
  EXPECT_EQ(test_support::WaitChild(child, kPaneWaitMs), 0);
  test_support::CloseChildStreams(child);
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace platform
