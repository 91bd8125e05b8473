// The DOS directory search: a pattern of name and extension part with '?' and
// '*', matched without regard to the case of ASCII letters against every entry
// of a directory, directories included.
#include "platform/dir_search.h"

#include <dirent.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_calls.h"

namespace platform {
namespace {

struct NameAndExtension {
  std::string_view name;
  std::string_view extension;
};

// Splits at the last '.'; a name without one has an empty extension.
NameAndExtension Split(std::string_view text) {
  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

// One part, in the manner of DOS's blank-padded compare: '?' takes one
// character, or none once the part has ended; '*' takes the rest of the part.
bool PartMatches(std::string_view pattern, std::string_view part) {
  size_t at = 0;
  for (char wanted : pattern) {
    if (wanted == '*') return true;
    if (wanted == '?') {
      if (at < part.size()) ++at;
    } else {
      if (at == part.size() || AsciiUpper(part[at]) != AsciiUpper(wanted)) return false;
      ++at;
    }
  }
  return at == part.size();
}

}  // namespace

// A pattern without a '.' asks for an empty extension, as in DOS: "*" finds
// only names without one, "*.*" finds every name.
bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  NameAndExtension wanted = Split(pattern);
  NameAndExtension found = Split(name);
  return PartMatches(wanted.name, found.name) && PartMatches(wanted.extension, found.extension);
}

int DosFindAll(std::string_view pattern, std::vector<std::string>* names) {
  names->clear();
  pattern = pattern.substr(0, pattern.find('\0'));
  std::string directory = DirectoryPart(pattern);
  std::string namePattern = NamePart(pattern);
  std::string hostDirectory = ".";  // no directory part: the current directory
  if (!directory.empty()) {
    int result = ResolveDosPath(directory, &hostDirectory);
    if (result == kDosFileNotFound) return kDosPathNotFound;
    if (result != kDosOk) return result;
  }
  DIR* dir = Fs().opendir(hostDirectory.c_str());
  if (dir == nullptr) {
    return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : DosErrorFromErrno(errno);
  }
  errno = 0;
  while (const dirent* entry = Fs().readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != ".." && DosWildcardMatch(namePattern, name)) {
      names->emplace_back(name);
    }
    errno = 0;
  }
  int result = errno != 0 ? DosErrorFromErrno(errno) : kDosOk;
  Fs().closedir(dir);
  return result;
}

}  // namespace platform
