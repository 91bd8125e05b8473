// The editor from start to end: MORV.CFG loaded or defaulted, the main menu,
// the two ends, and the file as EXIT & SAVE leaves it.
#include "config_editor/main_menu.h"

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "config_editor/editor_test_fixture.h"
#include "config_editor/runtime_error_report.h"
#include "config_editor/screen_layout.h"
#include "platform/crt.h"
#include "support/file_size_limit.h"
#include "support/menu_rows.h"
#include "support/unprivileged.h"

namespace config_editor {
namespace {

using namespace keys;
using namespace main_menu_layout;

const std::string kExitAndSave = kUp + kEnter;  // from item 1, Up wraps to item 4

// A file in which every byte differs from its neighbours; texts of
// plausible lengths, so that the screens can show them.
std::string FillerConfig(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i * 7) % 26);
  for (size_t offset : {0, 266, 522, 778, 1034, 1290, 1546, 1802, 2058, 2314}) bytes[offset] = 20;
  bytes[256] = 5;
  bytes[2590] = 9;
  bytes[2591] = 0;
  return bytes;
}

class MainMenuTest : public EditorTest {
 protected:
  int Run(const std::string& keys) {
    return RunUntilEnd(keys, [this] { RunConfigEditor(dir.path() + "/"); });
  }
};

TEST_F(MainMenuTest, WithoutConfigEscapeEndsWithoutCreatingIt) {
  EXPECT_EQ(Run(kEscape), 0);
  EXPECT_FALSE(platform::EndingWithRunError());
  EXPECT_FALSE(Exists("MORV.CFG"));
  const std::string farewell = "\xFE Back to DOS (without saving changed Data !)";
  EXPECT_EQ(ScreenText(1, 1, static_cast<int>(farewell.size()) + 1), farewell + " ");
  EXPECT_EQ(ScreenText(1, 2, 80), std::string(80, ' '));
}

TEST_F(MainMenuTest, WithoutConfigExitAndSaveWritesTheDefaults) {
  EXPECT_EQ(Run(kExitAndSave), 0);
  const formats::ConfigRecord defaults = formats::DefaultConfigRecord();
  EXPECT_EQ(ReadBytes("MORV.CFG"), std::string(reinterpret_cast<const char*>(defaults.bytes.data()),
                                               defaults.bytes.size()));
  EXPECT_EQ(ScreenText(1, 1, 22), "\xFE Speichere Daten.... ");
  EXPECT_EQ(ScreenText(1, 2, 21),
            "\xFE Zur\x81"
            "ck ins Dos.... ");
  EXPECT_EQ(platform::CrtWhereY(), 4);  // a line break and an empty line
}

// EXIT & SAVE leaves both files the door needs: a missing SEMA.DAT is created
// empty, an existing one keeps its records; Escape creates nothing.
TEST_F(MainMenuTest, ExitAndSaveCreatesAMissingSemaphoreTable) {
  EXPECT_EQ(Run(kEscape), 0);
  EXPECT_FALSE(Exists("SEMA.DAT"));

  EXPECT_EQ(Run(kExitAndSave), 0);
  EXPECT_FALSE(platform::EndingWithRunError());
  EXPECT_TRUE(Exists("SEMA.DAT"));
  EXPECT_EQ(ReadBytes("SEMA.DAT"), "");

  const std::string table(2 * formats::kSemaphoreRecordSize, 'r');
  WriteBytes("SEMA.DAT", table);
  EXPECT_EQ(Run(kExitAndSave), 0);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), table);
}

TEST_F(MainMenuTest, LoadAndSaveUnchangedIsByteIdentical) {
  WriteBytes("MORV.CFG", FillerConfig(2598));
  EXPECT_EQ(Run(kExitAndSave), 0);
  EXPECT_EQ(ReadBytes("MORV.CFG"), FillerConfig(2598));
}

TEST_F(MainMenuTest, LongerFileIsSavedAsOneRecord) {
  WriteBytes("MORV.CFG", FillerConfig(3000));
  EXPECT_EQ(Run(kExitAndSave), 0);
  EXPECT_EQ(ReadBytes("MORV.CFG"), FillerConfig(3000).substr(0, 2598));
}

TEST_F(MainMenuTest, ShortFileEndsWithRuntimeError100) {
  InstallRuntimeErrorReport();
  WriteBytes("MORV.CFG", FillerConfig(2597));
  EXPECT_EQ(Run(kEscape), 100);
  EXPECT_TRUE(platform::EndingWithRunError());
  EXPECT_EQ(ReadBytes("MORV.CFG"), FillerConfig(2597));
  std::string expected = RuntimeErrorText(100, platform::ErrorSegment(), platform::ErrorOffset());
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown = shown || ScreenText(1, row, static_cast<int>(expected.size())) == expected;
  EXPECT_TRUE(shown) << expected;
  EXPECT_TRUE(platform::KeyPressed()) << "the menu was never shown";
}

// A MORV.CFG that is there but cannot be read is not taken for a missing
// one: the editor ends with the access error instead of starting from the
// defaults, which EXIT & SAVE would then write over the sysop's file.
TEST_F(MainMenuTest, UnreadableConfigEndsWithRuntimeError5AndStays) {
  WriteBytes("MORV.CFG", FillerConfig(2598));
  std::filesystem::permissions(File("MORV.CFG"), std::filesystem::perms::none);
  int code = test_support::RunUnprivileged(dir.path(), [this] {
    int end = Run(kEscape);
    return platform::EndingWithRunError() ? end : 200;
  });
  EXPECT_EQ(code, 5);
  std::filesystem::permissions(File("MORV.CFG"), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes("MORV.CFG"), FillerConfig(2598));
}

TEST_F(MainMenuTest, EditedNewUserTextIsSavedAt1802) {
  WriteBytes("MORV.CFG", FillerConfig(2598));
  EXPECT_EQ(Run(kEnter + kDown + kDown + kDown + kEnter + Backspaces(20) + "New caller" + kEnter +
                kEscape + kExitAndSave),
            0);
  std::string expected = FillerConfig(2598);
  expected[1802] = 10;
  expected.replace(1803, 10, "New caller");
  EXPECT_EQ(ReadBytes("MORV.CFG"), expected);
}

TEST_F(MainMenuTest, EscapeInTheMainMenuDropsTheEdits) {
  WriteBytes("MORV.CFG", FillerConfig(2598));
  EXPECT_EQ(
      Run(kEnter + kEnter + "changed" + kEnter + kEscape + kDown + kEnter + "2" + kEnter + kEscape),
      0);
  EXPECT_EQ(ReadBytes("MORV.CFG"), FillerConfig(2598));
}

TEST_F(MainMenuTest, NumberOfLinesSevenThenTwoIsSavedAs72) {
  EXPECT_EQ(Run(kDown + kEnter + "2" + kEnter + kExitAndSave), 0);
  std::string saved = ReadBytes("MORV.CFG");
  ASSERT_EQ(saved.size(), 2598u);
  EXPECT_EQ(static_cast<uint8_t>(saved[2590]), 72);
  EXPECT_EQ(static_cast<uint8_t>(saved[2591]), 0);
}

TEST_F(MainMenuTest, StoredSemaphoreRecordStaysAfterEscape) {
  WriteBytes("SEMA.DAT", "");
  EXPECT_EQ(
      Run(kDown + kDown + kEnter + kInsert + kEnter + "ALL" + kEnter + kEscape + "y" + kEscape), 0);
  std::string table = ReadBytes("SEMA.DAT");
  ASSERT_EQ(table.size(), formats::kSemaphoreRecordSize);
  EXPECT_EQ(table.substr(0, 4),
            "\x03"
            "ALL");
  EXPECT_FALSE(Exists("MORV.CFG"));
}

TEST_F(MainMenuTest, MainMenuInItsColours) {
  EXPECT_EQ(Run(""), -1);
  // The banner: a blue bar over the whole of row 1.
  EXPECT_EQ(ScreenText(1, 1, 16), " MORVANDEL V1.00");
  EXPECT_EQ(ScreenText(17, 1, 2), "  ");
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(platform::ScreenAttr(column, 1) >> 4, 1) << column;
  EXPECT_EQ(platform::ScreenAttr(3, 1), 0x17);  // M: light grey on blue
  // The box in light blue, the items, item 1 highlighted in white on blue.
  const int boxWidth = kBoxBottomRight.x - kBoxTopLeft.x + 1;
  EXPECT_EQ(ScreenText(kBoxTopLeft.x, kBoxTopLeft.y, boxWidth),
            "\xDA" + std::string(30, '\xC4') + "\xBF");
  EXPECT_EQ(ScreenText(kBoxTopLeft.x, kBoxBottomRight.y, boxWidth),
            "\xC0" + std::string(30, '\xC4') + "\xD9");
  EXPECT_EQ(platform::ScreenAttr(kBoxTopLeft.x, kBoxTopLeft.y), 9);
  EXPECT_EQ(ScreenText(kMenuAt.x, test_support::MenuItemRow(kMenuAt, 1), 28),
            "       Change Messages      ");
  EXPECT_EQ(ScreenText(kMenuAt.x, test_support::MenuItemRow(kMenuAt, 4), 28),
            "         EXIT & SAVE        ");
  EXPECT_EQ(platform::ScreenAttr(kMenuAt.x + 7, test_support::MenuItemRow(kMenuAt, 1)), 0x1F);
  // C of the second item, class coloured on black
  EXPECT_EQ(platform::ScreenAttr(kMenuAt.x + 3, test_support::MenuItemRow(kMenuAt, 2)), 7);
  // The help line of item 1 on row 25, black on light grey.
  EXPECT_EQ(ScreenText(1, 25, 35), "  Change WHAT IS HE DOING Messages ");
  EXPECT_EQ(platform::ScreenAttr(2, 25), 0x70);
}

TEST_F(MainMenuTest, MenuOpensOnItemOneAfterAScreen) {
  EXPECT_EQ(Run(kDown + kEnter + kEscape), -1);
  EXPECT_EQ(platform::ScreenAttr(kMenuAt.x + 7, test_support::MenuItemRow(kMenuAt, 1)), 0x1F);
  EXPECT_EQ(platform::ScreenAttr(kMenuAt.x + 7, test_support::MenuItemRow(kMenuAt, 2)) >> 4, 0);
  EXPECT_EQ(ScreenText(1, 25, 35), "  Change WHAT IS HE DOING Messages ");
  // The number window is gone: rows 2 to 20 hold only the menu.
  EXPECT_EQ(ScreenText(1, line_count_layout::kPromptAt.y, kBoxTopLeft.x - 1), std::string(25, ' '));
}

TEST_F(MainMenuTest, FailedSaveLeavesTheOldFileAndEndsWithARuntimeError) {
  WriteBytes("MORV.CFG", FillerConfig(2598));
  int code = 0;
  {
    // A file size limit stands in for a full disk.
    test_support::ScopedFileSizeLimit fullDisk(1000);
    ASSERT_TRUE(fullDisk.active());
    code = Run(kEnter + kEnter + "x" + kEnter + kEscape + kExitAndSave);
  }
  EXPECT_GT(code, 0);
  EXPECT_TRUE(platform::EndingWithRunError());
  EXPECT_EQ(ReadBytes("MORV.CFG"), FillerConfig(2598));
}

}  // namespace
}  // namespace config_editor
