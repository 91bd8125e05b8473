// End to end: the built morvset in a directory of its own with MORV.CFG and
// SEMA.DAT, run on a private tmux server whose 80 x 25 pane is the sysop's
// terminal. A session goes through the main menu with one edit in each
// screen and EXIT & SAVE; the files afterwards and the frames, menus and
// colours on the screen are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/semaphore_record_text.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace morvset_e2e {
namespace {

constexpr int kScreenTimeoutMs = 10000;

using test_support::PutText;
using test_support::ReadBytes;
using test_support::SemaphoreRecordText;
using test_support::WriteBytes;

// MORV.CFG with the editor's defaults and a filler in the reserved bytes,
// which the editor must carry through.
std::string ConfigFile() {
  std::string record(2598, '\0');
  PutText(record, 0, "Frontdoor is waiting for Caller/Mail Session");
  PutText(record, 256, "LOCAL");
  PutText(record, 266, "browsing (in Menu)");
  PutText(record, 522, "Up/Download");
  PutText(record, 778, "Reading/Writing Mail");
  PutText(record, 1034, "Door");
  PutText(record, 1290, "Chatting with Sysop");
  PutText(record, 1546, "Realtimeconference");
  PutText(record, 1802, "New User Logon");
  PutText(record, 2058, "Questionaire");
  PutText(record, 2314, "[PRESS ENTER TO GO ON]");
  for (size_t i = 2570; i < 2590; ++i) record[i] = static_cast<char>(0x50 + i % 16);
  record[2590] = 7;
  record[2592] = 1;
  record[2593] = 1;
  for (size_t i = 2594; i < 2598; ++i) record[i] = static_cast<char>(0xE0 + i % 16);
  return record;
}

// One cell of the pane: its character (UTF-8) and its PC colours.
struct Cell {
  std::string glyph = " ";
  int foreground = 7;
  int background = 0;
};
using Screen = std::vector<std::vector<Cell>>;  // [row - 1][column - 1]

// The PC colour of an ANSI colour index (ANSI: red before blue; PC: blue
// first); colours past the first 16 count as light grey.
int PcColour(int ansi) {
  static const int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (ansi >= 16) return 7;
  return kPc[ansi & 7] + (ansi >= 8 ? 8 : 0);
}

// The pane's cells in PC colours, 80 x 25.
Screen ToScreen(const std::vector<test_support::PaneCells>& cells) {
  Screen screen(25, std::vector<Cell>(80));
  for (size_t row = 0; row < cells.size() && row < 25; ++row) {
    for (size_t column = 0; column < cells[row].size() && column < 80; ++column) {
      const test_support::PaneCell& cell = cells[row][column];
      // The terminal's default colours are light grey on black.
      screen[row][column] = Cell{cell.glyph, cell.foreground < 0 ? 7 : PcColour(cell.foreground),
                                 cell.background < 0 ? 0 : PcColour(cell.background)};
    }
  }
  return screen;
}

// The characters of a row from a column on, as UTF-8.
std::string Text(const Screen& screen, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= 80; ++c) {
    text += screen[static_cast<size_t>(row - 1)][static_cast<size_t>(c - 1)].glyph;
  }
  return text;
}

const Cell& At(const Screen& screen, int column, int row) {
  return screen[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

std::string Repeat(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// morvset in the pane of a private tmux server (80 x 25); the pane stays
// after the program ends, so that its last screen and exit status can be
// read.
bool StartMorvset(test_support::TmuxPane& pane, const std::string& program,
                  const std::string& directory) {
  return pane.Start("env LANG=C.UTF-8 " + test_support::ShellQuote(program), directory);
}

// Polls the pane until the predicate holds; the last screen seen.
bool WaitFor(const test_support::TmuxPane& pane, const std::function<bool(const Screen&)>& done,
             Screen* seen) {
  return test_support::WaitUntil(
      [&] {
        *seen = ToScreen(pane.Cells());
        return done(*seen);
      },
      kScreenTimeoutMs);
}

// One thing the screen must show: a text at a place, or colours of a cell
// (-1: any).
struct Check {
  int column;
  int row;
  std::string text;
  int foreground = -1;
  int background = -1;
};

Check TextAt(int column, int row, const std::string& text) { return {column, row, text}; }
Check ColoursAt(int column, int row, int foreground, int background = -1) {
  return {column, row, "", foreground, background};
}

std::string Failed(const Screen& screen, const Check& check) {
  if (!check.text.empty()) {
    int length = 0;
    for (unsigned char c : check.text) length += (c & 0xC0) != 0x80;
    std::string shown = Text(screen, check.column, check.row, length);
    if (shown != check.text) {
      return "row " + std::to_string(check.row) + " column " + std::to_string(check.column) +
             ": \"" + shown + "\" instead of \"" + check.text + "\"";
    }
  }
  const Cell& cell = At(screen, check.column, check.row);
  if ((check.foreground >= 0 && cell.foreground != check.foreground) ||
      (check.background >= 0 && cell.background != check.background)) {
    return "row " + std::to_string(check.row) + " column " + std::to_string(check.column) +
           ": colours " + std::to_string(cell.foreground) + " on " +
           std::to_string(cell.background) + " instead of " + std::to_string(check.foreground) +
           " on " + std::to_string(check.background);
  }
  return {};
}

// Polls the pane until every check holds at once (the terminal may be seen
// in the middle of an update); reports the checks that never held.
::testing::AssertionResult ShowsAll(const test_support::TmuxPane& pane,
                                    const std::vector<Check>& checks) {
  Screen screen;
  bool done = WaitFor(
      pane,
      [&](const Screen& s) {
        for (const Check& check : checks) {
          if (!Failed(s, check).empty()) return false;
        }
        return true;
      },
      &screen);
  if (done) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const Check& check : checks) {
    std::string reason = Failed(screen, check);
    if (!reason.empty()) failure << reason << "\n";
  }
  return failure;
}

std::vector<Check> MainMenuChecks() {
  return {
      TextAt(1, 1, " MORVANDEL V1.00"),
      ColoursAt(1, 1, -1, 1),
      ColoursAt(80, 1, -1, 1),
      ColoursAt(3, 1, 7, 1),  // M: an upper-case letter in light grey on the blue bar
      TextAt(26, 9, "┌" + Repeat("─", 30) + "┐"),
      TextAt(26, 14, "└" + Repeat("─", 30) + "┘"),
      ColoursAt(26, 9, 9, 0),
      ColoursAt(57, 12, 9, 0),
      TextAt(28, 10, "       Change Messages      "),
      ColoursAt(35, 10, 15, 1),  // highlighted
      TextAt(28, 13, "         EXIT & SAVE        "),
      ColoursAt(37, 13, 7, 0),
      ColoursAt(42, 13, 9, 0),
      TextAt(1, 25, "  Change WHAT IS HE DOING Messages "),
      ColoursAt(3, 25, 0, 7),
  };
}

TEST(MorvsetEndToEndTest, OneEditInEachScreenThenExitAndSave) {
  test_support::TmuxPane pane;
  ASSERT_TRUE(pane.Available()) << "tmux is needed";
  test_support::TempDir install;
  const std::string program = install.File("morvset");
  std::filesystem::copy_file(std::string(MORV_BUILD_DIR) + "/morvset", program);
  WriteBytes(install.File("MORV.CFG"), ConfigFile());
  const std::string record1 = SemaphoreRecordText("1", "C:\\FD\\FDRUN.1", "Mailer on line 1");
  const std::string record2 = SemaphoreRecordText("ALL", "C:\\FD\\BUSY.~", "Mail session");
  WriteBytes(install.File("SEMA.DAT"), record1 + record2);
  ASSERT_TRUE(StartMorvset(pane, program, install.path()));

  // The main menu: a blue banner bar, the box, item 1 highlighted, the help line.
  ASSERT_TRUE(ShowsAll(pane, MainMenuChecks()));

  // Status messages: item 4, the new user text, becomes "Neuer Anrufer".
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {
                                 TextAt(1, 4, "┌" + Repeat("─", 28) + "┬" + Repeat("─", 49) + "┐"),
                                 ColoursAt(1, 4, 9, 0),
                                 TextAt(2, 5, "    Original Message"),
                                 TextAt(32, 5, " Your specified Message"),
                                 TextAt(1, 6, "├" + Repeat("─", 28) + "┼" + Repeat("─", 49) + "┤"),
                                 TextAt(5, 10, " NEW USER LOGON       "),
                                 TextAt(33, 10, "New User Logon"),
                                 ColoursAt(33, 10, 7, 0),
                                 ColoursAt(6, 7, 15, 1),  // item 1 highlighted
                                 TextAt(30, 19, "ESC = Back to Mainmenu"),
                                 TextAt(1, 23, "└" + Repeat("─", 78) + "┘"),
                                 ColoursAt(80, 23, 9, 0),
                             }));
  ASSERT_TRUE(pane.SendKeys({"Down", "Down", "Down", "Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(33, 10, "New User Logon░░░"), ColoursAt(47, 10, 11, 1),
                              TextAt(77, 10, "░"), ColoursAt(6, 10, 15, 1)}));
  ASSERT_TRUE(pane.SendKeys(std::vector<std::string>(14, "BSpace")));
  ASSERT_TRUE(pane.SendText("Neuer Anrufer"));
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(33, 10, "Neuer Anrufer" + std::string(32, ' ')),
                              ColoursAt(50, 10, -1, 0), ColoursAt(6, 10, 15, 1)}));
  ASSERT_TRUE(pane.SendKeys({"Escape"}));
  ASSERT_TRUE(ShowsAll(pane, MainMenuChecks()));

  // Number of lines: 7, then 2 typed, gives 72.
  ASSERT_TRUE(pane.SendKeys({"Down", "Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {
                                 TextAt(20, 11, "┌" + Repeat("─", 33) + "┐"),
                                 ColoursAt(20, 11, 9, 0),
                                 TextAt(22, 13, "Number of Lines(max. 255): "),
                                 TextAt(49, 13, "7░░"),
                                 ColoursAt(49, 13, 1, 2),
                                 TextAt(20, 15, "└" + Repeat("─", 33) + "┘"),
                                 TextAt(1, 25, "  Change the Number of Lines "),
                             }));
  ASSERT_TRUE(pane.SendText("2"));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(49, 13, "72░")}));
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(ShowsAll(pane, MainMenuChecks()));

  // Semaphores: the message of record 1 changed, stored by paging to record 2.
  ASSERT_TRUE(pane.SendKeys({"Down", "Down", "Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {
                                 TextAt(30, 4, "ESC       = Back to Mainmenu"),
                                 TextAt(30, 8, "DEL       = Delete Record"),
                                 TextAt(1, 9, "┌" + Repeat("─", 18) + "┬" + Repeat("─", 59) + "┐"),
                                 ColoursAt(20, 9, 9, 0),
                                 TextAt(3, 10, " LINE           "),
                                 ColoursAt(5, 10, 15, 1),
                                 TextAt(22, 10, "1  "),
                                 TextAt(22, 12, "Mailer on line 1"),
                                 TextAt(1, 13, "└" + Repeat("─", 18) + "┴" + Repeat("─", 59) + "┘"),
                                 TextAt(31, 15, "┌" + Repeat("─", 17) + "┐"),
                                 TextAt(33, 16, "record: 1/2"),
                                 ColoursAt(41, 16, 14, 0),
                                 ColoursAt(42, 16, 11, 0),
                                 TextAt(31, 17, "└" + Repeat("─", 17) + "┘"),
                             }));
  ASSERT_TRUE(pane.SendKeys({"Down", "Down", "Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(22, 12, "Mailer on line 1░░░"), ColoursAt(40, 12, 11, 1)}));
  ASSERT_TRUE(pane.SendKeys(std::vector<std::string>(6, "BSpace")));
  ASSERT_TRUE(pane.SendText("is busy"));
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(22, 12, "Mailer on is busy  "), ColoursAt(5, 12, 15, 1)}));
  ASSERT_TRUE(pane.SendKeys({"PPage"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(33, 16, "record: 2/2"), TextAt(22, 10, "ALL"),
                              TextAt(22, 12, "Mail session ")}));
  ASSERT_TRUE(pane.SendKeys({"Escape"}));
  ASSERT_TRUE(ShowsAll(pane, MainMenuChecks()));

  // EXIT & SAVE.
  ASSERT_TRUE(pane.SendKeys({"Up", "Enter"}));
  EXPECT_EQ(pane.WaitForExit(kScreenTimeoutMs), 0);
  ASSERT_TRUE(
      ShowsAll(pane, {TextAt(1, 1, "■ Speichere Daten.... "), TextAt(1, 2, "■ Zurück ins Dos.... "),
                      ColoursAt(1, 1, 11, 0), ColoursAt(3, 1, 7, 0)}));

  std::string expectedConfig = ConfigFile();
  PutText(expectedConfig, 1802, "Neuer Anrufer");
  expectedConfig[2590] = 72;
  EXPECT_EQ(ReadBytes(install.File("MORV.CFG")), expectedConfig);
  std::string expectedRecord1 = record1;
  PutText(expectedRecord1, 85, "Mailer on is busy");
  EXPECT_EQ(ReadBytes(install.File("SEMA.DAT")), expectedRecord1 + record2);
  // No temporary file of a replacement stays behind.
  for (const auto& entry : std::filesystem::directory_iterator(install.path())) {
    std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".~"), std::string::npos) << name;
    EXPECT_NE(name, "SEMA.TMP");
  }
}

// Two sysops edit the semaphore table at once, each in a morvset of its own.
// A delete goes to the record the editor shows wherever the other's delete
// moved it; a store of a record the other changed meanwhile is refused with
// the notice, and the table is shown afresh.
TEST(MorvsetEndToEndTest, TwoEditorsChangeTheRecordsTheyShow) {
  test_support::TmuxPane first;
  test_support::TmuxPane second;
  ASSERT_TRUE(first.Available()) << "tmux is needed";
  test_support::TempDir install;
  const std::string program = install.File("morvset");
  std::filesystem::copy_file(std::string(MORV_BUILD_DIR) + "/morvset", program);
  WriteBytes(install.File("MORV.CFG"), ConfigFile());
  std::string table;
  for (int n = 1; n <= 4; ++n) {
    const std::string number = std::to_string(n);
    table += SemaphoreRecordText(number, "C:\\FD\\BUSY" + number, "Mailer on line " + number);
  }
  WriteBytes(install.File("SEMA.DAT"), table);
  auto counterAndMessage = [](const std::string& counter, const std::string& message) {
    return std::vector<Check>{TextAt(33, 16, "record: " + counter + " "),
                              TextAt(22, 12, message + "  ")};
  };
  auto changeMessage = [](test_support::TmuxPane& pane, const std::string& message) {
    return pane.SendKeys({"Down", "Down", "Enter"}) &&
           pane.SendKeys(std::vector<std::string>(20, "BSpace")) && pane.SendText(message) &&
           pane.SendKeys({"Enter"});
  };
  for (test_support::TmuxPane* pane : {&first, &second}) {
    ASSERT_TRUE(StartMorvset(*pane, program, install.path()));
    ASSERT_TRUE(ShowsAll(*pane, MainMenuChecks()));
    ASSERT_TRUE(pane->SendKeys({"Down", "Down", "Enter"}));
    ASSERT_TRUE(ShowsAll(*pane, counterAndMessage("1/4", "Mailer on line 1")));
  }

  // Delete/delete: the first shows record 3, the second deletes record 1,
  // the first deletes the record it shows, now the second.
  ASSERT_TRUE(first.SendKeys({"PPage", "PPage"}));
  ASSERT_TRUE(ShowsAll(first, counterAndMessage("3/4", "Mailer on line 3")));
  ASSERT_TRUE(second.SendKeys({"DC"}));
  ASSERT_TRUE(ShowsAll(second, counterAndMessage("1/3", "Mailer on line 2")));
  ASSERT_TRUE(first.SendKeys({"DC"}));
  ASSERT_TRUE(ShowsAll(first, counterAndMessage("1/2", "Mailer on line 2")));
  EXPECT_EQ(ReadBytes(install.File("SEMA.DAT")), table.substr(161, 161) + table.substr(483, 161));

  // Store/store: both change the record they show, "Mailer on line 2"; the
  // second stores first, the first is refused and shown the table afresh.
  ASSERT_TRUE(changeMessage(second, "Changed by the second"));
  ASSERT_TRUE(second.SendKeys({"PPage"}));
  ASSERT_TRUE(ShowsAll(second, counterAndMessage("2/2", "Mailer on line 4")));
  ASSERT_TRUE(changeMessage(first, "Changed by the first"));
  ASSERT_TRUE(first.SendKeys({"PPage"}));
  ASSERT_TRUE(ShowsAll(first, {TextAt(20, 11, "┌" + Repeat("─", 42) + "┐"),
                               TextAt(22, 13, "■ Datensatz anderswo geändert/gelöscht!  │")}));
  ASSERT_TRUE(first.SendKeys({"Space"}));
  ASSERT_TRUE(ShowsAll(first, counterAndMessage("1/2", "Changed by the second")));
  std::string changed = table.substr(161, 161);
  PutText(changed, 85, "Changed by the second");
  EXPECT_EQ(ReadBytes(install.File("SEMA.DAT")), changed + table.substr(483, 161));

  for (test_support::TmuxPane* pane : {&first, &second}) {
    ASSERT_TRUE(pane->SendKeys({"Escape"}));
    ASSERT_TRUE(ShowsAll(*pane, MainMenuChecks()));
    ASSERT_TRUE(pane->SendKeys({"Escape"}));
    EXPECT_EQ(pane->WaitForExit(kScreenTimeoutMs), 0);
  }
  EXPECT_EQ(ReadBytes(install.File("SEMA.DAT")), changed + table.substr(483, 161));
}

// Under a terminal type whose Backspace is ^H (vt220), a terminal that sends
// DEL for it (as most do) erases in a text field, and so does ^H itself.
TEST(MorvsetEndToEndTest, DelAndBsBothEraseInATextFieldUnderVt220) {
  test_support::TmuxPaneOptions options;
  options.terminalType = "vt220";
  test_support::TmuxPane pane(options);
  ASSERT_TRUE(pane.Available()) << "tmux is needed";
  test_support::TempDir install;
  const std::string program = install.File("morvset");
  std::filesystem::copy_file(std::string(MORV_BUILD_DIR) + "/morvset", program);
  WriteBytes(install.File("MORV.CFG"), ConfigFile());
  WriteBytes(install.File("SEMA.DAT"), "");
  ASSERT_TRUE(StartMorvset(pane, program, install.path()));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(28, 10, "       Change Messages      ")}));
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(33, 10, "New User Logon")}));
  ASSERT_TRUE(pane.SendKeys({"Down", "Down", "Down", "Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(33, 10, "New User Logon░░░")}));
  ASSERT_TRUE(pane.SendBytes("\x7f\x7f\x7f\x7f"));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(33, 10, "New User L░░░")}));
  ASSERT_TRUE(pane.SendBytes("\x08\x08"));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(33, 10, "New User░░░")}));
  ASSERT_TRUE(pane.SendText("!"));
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(33, 10, "New User!" + std::string(20, ' '))}));
  // Out without saving: the file stays as it was.
  ASSERT_TRUE(pane.SendKeys({"Escape"}));
  ASSERT_TRUE(ShowsAll(pane, {TextAt(28, 13, "         EXIT & SAVE        ")}));
  ASSERT_TRUE(pane.SendKeys({"Escape"}));
  EXPECT_EQ(pane.WaitForExit(kScreenTimeoutMs), 0);
  EXPECT_EQ(ReadBytes(install.File("MORV.CFG")), ConfigFile());
}

TEST(MorvsetEndToEndTest, ShortConfigEndsWithTheRuntimeErrorReport) {
  test_support::TmuxPane pane;
  ASSERT_TRUE(pane.Available()) << "tmux is needed";
  test_support::TempDir install;
  const std::string program = install.File("morvset");
  std::filesystem::copy_file(std::string(MORV_BUILD_DIR) + "/morvset", program);
  WriteBytes(install.File("MORV.CFG"), ConfigFile().substr(0, 2597));
  ASSERT_TRUE(StartMorvset(pane, program, install.path()));
  EXPECT_EQ(pane.WaitForExit(kScreenTimeoutMs), 100);
  Screen s;
  auto reported = [](const Screen& x) {
    std::string text = Text(x, 1, 1, 80);
    return text.rfind("Runtime error 100 at ", 0) == 0 && text.find('.') == 30;
  };
  EXPECT_TRUE(WaitFor(pane, reported, &s)) << Text(s, 1, 1, 80);
  EXPECT_EQ(ReadBytes(install.File("MORV.CFG")), ConfigFile().substr(0, 2597));
}

}  // namespace
}  // namespace morvset_e2e
