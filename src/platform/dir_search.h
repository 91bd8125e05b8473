// The DOS directory search with wildcards: '?' matches one character (or
// none at the end of the name or extension part), '*' the rest of the name or
// extension part, case-insensitively; every attribute, directories included;
// "." and ".." are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

bool DosWildcardMatch(std::string_view pattern, std::string_view name);

// Lists the names (as they are on disk, without directory) of the entries
// that match the pattern's last component, in directory order. Returns 0 (an
// empty list when nothing matches) or a DOS error (3 when the directory
// cannot be found).
[[nodiscard]] int DosFindAll(std::string_view pattern, std::vector<std::string>* names);

}  // namespace platform
