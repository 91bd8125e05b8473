// DOS names on a Linux host: both separators, drive letters mapped through
// MORV_DRIVE_<X>, and case-insensitive lookup of every path component.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool IsSeparator(char c);  // '\\' or '/'

// 'a'..'z' as capitals, every other byte as it is (DOS names ignore the case
// of ASCII letters only).
char AsciiUpper(char c);
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The separator a path uses last, or '/' when it has none.
char PreferredSeparator(std::string_view path);

// Appends the path's own separator unless it ends in one; "" becomes "/".
void AppendSeparator(std::string& path);

// The directory part of a path, ending in its separator, or the drive alone
// for "C:NAME" ("" when it has neither).
std::string DirectoryPart(std::string_view path);
// The name behind the last separator (or behind the drive).
std::string NamePart(std::string_view path);

// True when the path begins with a drive letter that no MORV_DRIVE_<X>
// maps. Resolving such a path says once per letter, on standard error,
// which variable to set.
bool DriveIsUnmapped(std::string_view dosPath);

// Maps a DOS path to the host file it names (existing components matched
// case-insensitively when the exact spelling does not exist). Returns 0 and
// the host path, or a DOS error: 3 for an unmapped drive or a missing
// directory, 2 when only the last component is missing (the host path then
// names it as spelled, ready for creation). A path that ends in a separator
// names a directory, so its last component missing gives 3. The empty name
// gives 2 (there is no file to find or create). A DOS name ends at its first
// NUL byte, as an ASCIZ name does.
[[nodiscard]] int ResolveDosPath(std::string_view dosPath, std::string* hostPath);

// As ResolveDosPath, for a file about to be created: an existing case
// variant of the name is reused, otherwise the name as spelled. Fails only
// when the directory cannot be found (3), or with 2 for the empty name.
[[nodiscard]] int ResolveForCreate(std::string_view dosPath, std::string* hostPath);

}  // namespace platform
