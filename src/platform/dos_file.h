// DOS-style binary files: open read-only or read/write (no locks, "deny
// none"), create, exact-size reads, writes, seek, size, delete, rename and the
// replacement of a whole file through a temporary file and one rename. Every
// operation returns 0 or a DOS error code.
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
};

int DosOpen(std::string_view name, int mode, DosFile* file);
// Creates the file (an existing one is truncated), open for reading and writing.
int DosCreate(std::string_view name, DosFile* file);

// Reads exactly size bytes; a shorter read gives 100 (the bytes that did
// arrive stay in the buffer and *got, when given, tells how many).
int DosRead(DosFile& file, void* buffer, size_t size, size_t* got = nullptr);
// Writes all bytes; a short write or ENOSPC gives 101.
int DosWrite(DosFile& file, const void* data, size_t size);
int DosSeek(DosFile& file, int64_t position);
int DosTell(DosFile& file, int64_t* position);
int DosFileSize(DosFile& file, int64_t* size);
int DosClose(DosFile& file);
// Reads exactly size bytes and closes the file: the read's error, else the
// close's (a record read whole from a file opened for just that).
int DosReadAndClose(DosFile& file, void* buffer, size_t size);

int DosDelete(std::string_view name);
int DosRename(std::string_view from, std::string_view to);

// Writes the contents to a temporary file in the same directory and renames
// it over name, so that readers never see the file missing or half written.
// On failure name is untouched and the temporary file is removed.
int DosReplaceFile(std::string_view name, std::string_view contents);

// Renames a finished temporary file over target in one step (DosRename
// refuses an existing target, as DOS does). An existing target keeps its
// permissions, and a symbolic link keeps pointing at the file, which is the
// one replaced.
int DosRenameOver(std::string_view temporary, std::string_view target);

// Reads a whole file (at most maxBytes) into contents.
int DosReadWholeFile(std::string_view name, std::string* contents, size_t maxBytes = 1 << 24);

}  // namespace platform
