// DOS names on a Linux host: both separators, drive letters mapped through
// MORV_DRIVE_<X>, and case-insensitive lookup of every path component.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool IsSeparator(char c);  // '\\' or '/'

// The separator a path uses last, or '/' when it has none.
char PreferredSeparator(std::string_view path);

// Appends the path's own separator unless it ends in one; "" becomes "/".
void AppendSeparator(std::string& path);

// The directory part of a path, ending in its separator ("" when it has none).
std::string DirectoryPart(std::string_view path);
// The name behind the last separator.
std::string NamePart(std::string_view path);

// Maps a DOS path to the host file it names (existing components matched
// case-insensitively when the exact spelling does not exist). Returns 0 and
// the host path, or a DOS error: 3 for an unmapped drive or a missing
// directory, 2 when only the last component is missing (the host path then
// names it as spelled, ready for creation).
int ResolveDosPath(std::string_view dosPath, std::string* hostPath);

// As ResolveDosPath, for a file about to be created: an existing case
// variant of the name is reused, otherwise the name as spelled. Fails only
// when the directory cannot be found (3).
int ResolveForCreate(std::string_view dosPath, std::string* hostPath);

}  // namespace platform
