// Start-up, main menu and the two ends of the configuration editor.
#include "config_editor/main_menu.h"

#include <string>

#include "config_editor/editor_files.h"
#include "config_editor/line_count.h"
#include "config_editor/message_editor.h"
#include "config_editor/screen_layout.h"
#include "config_editor/semaphore_editor.h"
#include "platform/crt.h"
#include "platform/dos_file.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "textui/class_colour_writer.h"
#include "textui/direct_screen.h"
#include "textui/menu.h"
#include "textui/windows.h"

namespace config_editor {
namespace {

// Runs the editor as a loop around its main menu: the configuration is loaded once, the screens
// change it in memory, and only EXIT & SAVE writes it back. The menu's choice number picks the
// screen, and control returns to the menu after each. The loop has no exit of its own; the two
// ends and a failed file operation stop the program.
constexpr const char* kBanner =
    " MORVANDEL V1.00  Setup of MORV.CFG and SEMA.DAT for the MORV door";

namespace layout = main_menu_layout;

// The four items with their help texts on row 25.
const textui::Menu& MainMenuDefinition() {
  // Built on the first call and kept. The order of the items fixes the choice numbers 1 to 4 that
  // RunConfigEditor switches on.
  static const textui::Menu menu{
      .at = layout::kMenuAt,
      .colours = kMenuColours,
      .items = {{"       Change Messages      ", " Change WHAT IS HE DOING Messages "},
                {"   Change Number of Lines   ", " Change the Number of Lines "},
                {" Change Semaphore Settings  ",
                 " Change Semaphore Settings for a special Line or all Lines"},
                {"         EXIT & SAVE        ", " MORVANDEL V1.00 beenden"}},
      .helpOn = true};
  return menu;
}

void LoadConfig() {
  std::string name = ConfigFileName();
  // Only a missing file leads to the defaults. One that exists but cannot be read ends the
  // program, as starting from defaults would let a later save replace the sysop's settings.
  if (platform::FileExists(name)) {
    // Opened for writing as well, so a file that cannot be written is noticed before any editing
    // is done.
    int rc = formats::ReadConfigFile(name, &editorConfig, platform::kOpenReadWrite);
    if (rc != 0) platform::RunFileError(rc, name, "the editor opens it for reading and writing");
  } else {
    editorConfig = formats::DefaultConfigRecord();
  }
}

void ShowBanner() {
  platform::CrtTextBackground(1);
  platform::CrtGotoXY(1, 1);
  // Clearing fills the row with the current background, which makes the blue bar run past the end
  // of the text.
  platform::CrtClearToEol();
  textui::WriteClassColoured(kBanner);
  platform::CrtTextBackground(0);
}

void ClearMenuArea() {
  for (int row = layout::kFirstClearedRow; row <= layout::kLastClearedRow; ++row) {
    platform::CrtGotoXY(1, row);
    platform::CrtClearToEol();
  }
}

// Does not write the configuration; semaphore records already stored by their own screen stay in
// SEMA.DAT.
[[noreturn]] void BackToDosWithoutSaving() {
  textui::ClearScreenPlain();
  textui::WriteClassColoured("\xFE Back to DOS (without saving changed Data !)");
  platform::Halt(0);
}

[[noreturn]] void SaveAndExit() {
  textui::ClearScreenPlain();
  textui::WriteClassColoured("\xFE Speichere Daten....");
  platform::CrtWriteLine();
  // The literal is split because a hex escape takes in every hex digit that follows, and the c of
  // the next letters would be read as part of it.
  textui::WriteClassColoured(
      "\xFE Zur\x81"
      "ck ins Dos....");
  platform::CrtWriteLine();
  platform::CrtWriteLine();
  // The configuration goes first: if it fails, the program ends here and no semaphore table is
  // created.
  int rc = formats::WriteConfigFile(ConfigFileName(), editorConfig);
  if (rc != 0) platform::RunFileError(rc, ConfigFileName(), "the changes were not saved");
  rc = CreateSemaphoreTableIfMissing();
  if (rc != 0) platform::RunFileError(rc, SemaphoreTableName());
  platform::Halt(0);
}

// Returns 1 to 4 for an item and 0 for Escape. The menu is drawn anew each time and opens on item
// 1, whichever screen was used last.
int MainMenu() {
  ResetRememberedMessageItem();
  platform::CrtTextColor(9);
  platform::CrtTextBackground(0);
  ClearMenuArea();
  textui::DrawBox(layout::kBoxTopLeft.x, layout::kBoxTopLeft.y, layout::kBoxBottomRight.x,
                  layout::kBoxBottomRight.y);
  int choice = textui::MenuSelect(MainMenuDefinition(), 1);
  // Black has to be set again before clearing, since the cleared rows take the current background.
  platform::CrtTextBackground(0);
  ClearMenuArea();
  return choice;
}

}  // namespace

void RunConfigEditor(std::string_view directory) {
  textui::InitWindows();
  // Must come before LoadConfig, which builds the file name from this directory.
  programDirectory = std::string(directory);
  LoadConfig();
  textui::ClearScreenPlain();
  textui::InitWindows();
  ShowBanner();
  for (;;) {
    switch (MainMenu()) {
      // Needs no break: this call, like the one for item 4, does not return.
      case 0:
        BackToDosWithoutSaving();
      case 1:
        StatusMessageScreen();
        break;
      case 2:
        NumberOfLinesWindow();
        break;
      case 3:
        SemaphoreEditor();
        break;
      case 4:
        SaveAndExit();
      default:
        break;
    }
  }
}

}  // namespace config_editor
