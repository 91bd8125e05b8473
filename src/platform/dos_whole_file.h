// Whole-file operations: reading a file at once, and replacing a file by
// writing a temporary file beside it and renaming that over the old one, so a
// reader sees the old contents or the new ones, never a missing or half file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Writes the contents to a temporary file in the same directory and renames
// it over name, so that readers never see the file missing or half written.
// On failure name is untouched and the temporary file is removed.
[[nodiscard]] int DosReplaceFile(std::string_view name, std::string_view contents);

// Renames a finished temporary file over target in one step (DosRename
// refuses an existing target, as DOS does). An existing target keeps its
// permissions, and a symbolic link keeps pointing at the file, which is the
// one replaced.
[[nodiscard]] int DosRenameOver(std::string_view temporary, std::string_view target);

// Reads a whole file (at most maxBytes) into contents.
[[nodiscard]] int DosReadWholeFile(std::string_view name, std::string* contents,
                                   size_t maxBytes = 1 << 24);

}  // namespace platform
