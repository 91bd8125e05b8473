// DOS-style binary files: open read-only or read/write (no locks, "deny
// none"), create, exact-size reads, writes, seek, size, delete, and rename.
// Every operation returns 0 or a DOS error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr int kOpenReadOnly = 0x40;   // read access, deny none
constexpr int kOpenWriteOnly = 0x41;  // write access, deny none
constexpr int kOpenReadWrite = 0x42;  // read/write access, deny none

struct DosFile {
  int fd = -1;
  std::string hostPath;
  int lockFd = -1;  // the writers' lock held with the file (dos_lock.h), released by DosClose
};

[[nodiscard]] int DosOpen(std::string_view name, int mode, DosFile* file);
// Creates the file (an existing one is truncated), open for reading and writing.
[[nodiscard]] int DosCreate(std::string_view name, DosFile* file);

// Creates the file only if it does not exist yet, as DOS's "create new file"
// does (80 when it exists; a link at the name counts as existing).
[[nodiscard]] int DosCreateNew(std::string_view name, DosFile* file);

// Reads exactly size bytes; a shorter read gives 100 (the bytes that did
// arrive stay in the buffer and *got, when given, tells how many).
[[nodiscard]] int DosRead(DosFile& file, void* buffer, size_t size, size_t* got = nullptr);
// Writes all bytes; a short write or ENOSPC gives 101. *written, when
// given, tells how many bytes went out (some, on a write that failed).
[[nodiscard]] int DosWrite(DosFile& file, const void* data, size_t size, size_t* written = nullptr);
[[nodiscard]] int DosSeek(DosFile& file, int64_t position);
[[nodiscard]] int DosTell(DosFile& file, int64_t* position);
[[nodiscard]] int DosFileSize(DosFile& file, int64_t* size);
[[nodiscard]] int DosClose(DosFile& file);
// Reads exactly size bytes and closes the file: the read's error, else the
// close's (a record read whole from a file opened for just that).
[[nodiscard]] int DosReadAndClose(DosFile& file, void* buffer, size_t size);

// Whether a file of the name is there (through the drive map and the DOS
// case rule), not whether this user may read it: a busy file that another
// program made for itself counts. A directory is no file.
bool FileExists(std::string_view name);

[[nodiscard]] int DosDelete(std::string_view name);
[[nodiscard]] int DosRename(std::string_view from, std::string_view to);

}  // namespace platform
