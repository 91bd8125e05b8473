// Whole-file operations: reading a file at once, and replacing a file by
// writing a temporary file beside it and renaming that over the old one, so a
// reader sees the old contents or the new ones, never a missing or half file.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace platform {

// Replaces the whole file name with contents (the drop-file write-back, the
// DORINFO rewrite, MORV.CFG, SEMA.DAT, NODE<n>.RA). The new contents go into
// a temporary file in the same directory ("<name>.~<pid>-<random>", the
// random part from the kernel, so that its name cannot be foreseen), created
// exclusively and never through a link; it gets the old file's mode, owner
// and group (owner and group where the system allows it), is flushed to the
// disk and is renamed over name in one step. Temporary files that dead
// processes left beside name are removed first. On failure name is as it was
// and no temporary file stays behind.
//
// A symbolic link at name is followed when the user running the program or
// the owner of its directory owns it (a sysop's own arrangement); a link
// anyone else planted is replaced by the new file, and the file it points to
// stays untouched. Where no temporary file can be made (a read-only directory
// holding a writable file) the file is rewritten in place, as the BBS
// programs themselves do; that rewrite is not atomic. A device or pipe at
// the name (/dev/null) is written to, never replaced.
[[nodiscard]] int DosReplaceFile(std::string_view name, std::string_view contents);
// The same with the new contents given in pieces, written one after the
// other (no joined copy of them is made).
[[nodiscard]] int DosReplaceFile(std::string_view name,
                                 std::initializer_list<std::string_view> pieces);

// Creates name anew for a file written while the program runs (the capture
// file DOOR.ANS): an empty file made as DosReplaceFile makes its temporary
// file, renamed over name at once and left open for writing.
[[nodiscard]] int DosCreateReplacing(std::string_view name, DosFile* file);

// Reads a whole file (at most maxBytes) into contents.
[[nodiscard]] int DosReadWholeFile(std::string_view name, std::string* contents,
                                   size_t maxBytes = 1 << 24);

}  // namespace platform
