// The editor's configuration record, its directory and its file names.
#include "config_editor/editor_files.h"

#include "platform/dos_path.h"
#include "platform/text_file.h"

namespace config_editor {

formats::ConfigRecord editorConfig;
std::string programDirectory;

std::string ProgramDirectoryOf(std::string_view programPath) {
  std::string directory = platform::DirectoryPart(programPath);
  platform::AppendSeparator(directory);
  return directory;
}

std::string ConfigFileName() { return programDirectory + "MORV.CFG"; }
std::string SemaphoreTableName() { return programDirectory + "SEMA.DAT"; }
std::string SemaphoreTempName() { return programDirectory + "SEMA.TMP"; }

bool FileExists(std::string_view name) {
  platform::TextReader reader;
  if (platform::TextOpenRead(name, &reader) != 0) return false;
  platform::TextCloseRead(reader);
  return true;
}

}  // namespace config_editor
