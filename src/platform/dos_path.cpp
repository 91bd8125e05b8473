// DOS paths on the host: separators, the drive mapping MORV_DRIVE_<X> and the
// component-by-component case-insensitive lookup of a name.
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/dos_error.h"
#include "platform/environment.h"
#include "platform/file_calls.h"
#include "platform/host_notice.h"

namespace platform {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

// Where the name begins: behind the last separator, or behind the drive.
size_t NameStart(std::string_view path) {
  size_t start = HasDrive(path) ? 2 : 0;
  size_t last = path.find_last_of("\\/");
  if (last != std::string_view::npos && last + 1 > start) start = last + 1;
  return start;
}

std::string Join(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return Fs().stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Says once per drive letter which variable would map it: a DOS path from
// a BBS's configuration fails with error 3 (or, for a log, silently) where
// the sysop would not guess why.
void NoteUnmappedDrive(std::string_view dosPath, char letter) {
  static std::string noted;
  if (noted.find(letter) != std::string::npos) return;
  noted += letter;
  HostNotice(std::string(dosPath) + ": drive " + letter + ": is not mapped; set MORV_DRIVE_" +
             letter);
}

// The host directory a DOS path starts from ("" for the current directory)
// and the part of the path behind the drive.
int SplitRoot(std::string_view dosPath, std::string* root, std::string_view* rest) {
  if (HasDrive(dosPath)) {
    std::string variable = "MORV_DRIVE_";
    variable += AsciiUpper(dosPath[0]);
    *root = GetEnv(variable);
    if (root->empty()) {
      NoteUnmappedDrive(dosPath, variable.back());
      return kDosPathNotFound;
    }
    *rest = dosPath.substr(2);
    return kDosOk;
  }
  *root = !dosPath.empty() && IsSeparator(dosPath[0]) ? "/" : "";
  *rest = dosPath;
  return kDosOk;
}

std::vector<std::string_view> Components(std::string_view rest) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || IsSeparator(rest[i])) {
      if (i > start) parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The name of an entry of the directory that equals name but for the case of
// ASCII letters (a directory when wantDirectory), in directory order.
bool FindCaseVariant(const std::string& directory, std::string_view name, bool wantDirectory,
                     std::string* found) {
  DIR* dir = Fs().opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return false;
  bool matched = false;
  while (const dirent* entry = Fs().readdir(dir)) {
    if (!SameNameIgnoringCase(entry->d_name, name)) continue;
    if (wantDirectory && !IsDirectory(Join(directory, entry->d_name))) continue;
    *found = entry->d_name;
    matched = true;
    break;
  }
  Fs().closedir(dir);
  return matched;
}

// A drive's path as DOS reads it: "." stays where it is and ".." goes one
// directory up, but never above the drive's root, so that no path on a
// mapped drive leads out of the directory that is the drive.
std::vector<std::string_view> WithinTheDrive(const std::vector<std::string_view>& parts) {
  std::vector<std::string_view> kept;
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  return kept;
}

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

char PreferredSeparator(std::string_view path) {
  size_t last = path.find_last_of("\\/");
  return last == std::string_view::npos ? '/' : path[last];
}

void AppendSeparator(std::string& path) {
  if (path.empty()) {
    path = "/";
  } else if (!IsSeparator(path.back())) {
    path += PreferredSeparator(path);
  }
}

std::string DirectoryPart(std::string_view path) {
  return std::string(path.substr(0, NameStart(path)));
}

std::string NamePart(std::string_view path) { return std::string(path.substr(NameStart(path))); }

bool DriveIsUnmapped(std::string_view dosPath) {
  return HasDrive(dosPath) && GetEnv(std::string("MORV_DRIVE_") + AsciiUpper(dosPath[0])).empty();
}

int ResolveDosPath(std::string_view dosPath, std::string* hostPath) {
  dosPath = dosPath.substr(0, dosPath.find('\0'));
  hostPath->clear();
  if (dosPath.empty()) return kDosFileNotFound;
  std::string root;
  std::string_view rest;
  int result = SplitRoot(dosPath, &root, &rest);
  if (result != kDosOk) return result;
  std::vector<std::string_view> parts = Components(rest);
  if (HasDrive(dosPath)) parts = WithinTheDrive(parts);
  if (parts.empty()) {
    *hostPath = root.empty() ? "." : root;
    return kDosOk;
  }
  bool namesDirectory = IsSeparator(dosPath.back());

  // The usual case: the path exists exactly as written.
  std::string direct = root;
  for (std::string_view part : parts) direct = Join(direct, part);
  struct stat st;
  if (Fs().stat(direct.c_str(), &st) == 0 && (!namesDirectory || S_ISDIR(st.st_mode))) {
    *hostPath = direct;
    return kDosOk;
  }

  if (!root.empty()) {  // a drive mapped to nothing is a missing path; a failing look is its error
    struct stat rootStat;
    if (Fs().stat(root.c_str(), &rootStat) != 0) {
      return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : DosErrorFromErrno(errno);
    }
    if (!S_ISDIR(rootStat.st_mode)) return kDosPathNotFound;
  }
  std::string path = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    bool wantDirectory = !last || namesDirectory;
    std::string candidate = Join(path, parts[i]);
    int err = 0;
    if (Fs().stat(candidate.c_str(), &st) != 0) {
      err = errno;
    } else if (wantDirectory && !S_ISDIR(st.st_mode)) {
      err = ENOTDIR;
    }
    if (err != 0) {
      if (err != ENOENT && err != ENOTDIR && err != ENAMETOOLONG) return DosErrorFromErrno(err);
      std::string variant;
      if (FindCaseVariant(path, parts[i], wantDirectory, &variant)) {
        candidate = Join(path, variant);
      } else if (wantDirectory) {
        return kDosPathNotFound;
      } else {
        *hostPath = candidate;
        return kDosFileNotFound;
      }
    }
    path = candidate;
  }
  *hostPath = path;
  return kDosOk;
}

int ResolveForCreate(std::string_view dosPath, std::string* hostPath) {
  int result = ResolveDosPath(dosPath, hostPath);
  if (result == kDosFileNotFound && !hostPath->empty()) return kDosOk;
  return result;
}

}  // namespace platform
