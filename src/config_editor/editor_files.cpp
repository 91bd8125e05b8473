// The editor's configuration record, its directory and its file names.
#include "config_editor/editor_files.h"

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/state_reset.h"

namespace config_editor {

namespace {

formats::ConfigRecord editorConfig;
std::string programDirectory;

}  // namespace

formats::ConfigRecord& EditorConfig() { return editorConfig; }
std::string& EditorDirectory() { return programDirectory; }

std::string ProgramDirectoryOf(std::string_view programPath) {
  std::string directory = platform::DirectoryPart(programPath);
  platform::AppendSeparator(directory);
  return directory;
}

std::string ConfigFileName() { return EditorDirectory() + "MORV.CFG"; }
std::string SemaphoreTableName() { return EditorDirectory() + "SEMA.DAT"; }

int CreateSemaphoreTableIfMissing() {
  platform::DosFile table;
  int error = platform::DosOpen(SemaphoreTableName(), platform::kOpenReadOnly, &table);
  if (error == 0) return platform::DosClose(table);
  // Only a table that is not there is created; any other failure (no access,
  // no directory) is reported as it is, and the file stays untouched.
  if (error != platform::kDosFileNotFound) return error;
  // Created only if still missing: a table another editor made meanwhile,
  // perhaps with records in it already, is not cut back to nothing.
  error = platform::DosCreateNew(SemaphoreTableName(), &table);
  if (error == platform::kDosFileExists) return 0;
  if (error != 0) return error;
  return platform::DosClose(table);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] {
      editorConfig = formats::ConfigRecord{};
      programDirectory.clear();
    });

}  // namespace

}  // namespace config_editor
