// Builds the BBS files of the five supported kinds from field values, with
// the filler in every byte that is not a field.
#include "support/bbs_files.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/byte_fields.h"

namespace test_support {
namespace {

using platform::PutPascalString;
using platform::PutU16;
using platform::PutU8;

// Composes BBS files in two layers: functions that return the bytes of one file, and writers that
// hand those bytes to WriteFile under the file's name. Binary files start as filler that depends
// only on the byte's position, and fields are then put at fixed offsets over it. The text drop
// file is joined from lines by DorInfo, while SplitLines takes text apart into lines. An empty
// directory leaves the bare name, so such a file lands in the working directory.
std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// Serves two kinds of file that differ only in size. The last field is two bytes at 445, so size
// must be at least 447.
Bytes ExitInfoShort(const ExitInfoShortFields& fields, size_t size) {
  Bytes block = FilledBlock(size);
  PutU16(block.data(), 0, fields.baudRate);
  PutPascalString(block.data(), 241, 35, fields.userName);
  PutU16(block.data(), 435, fields.timeLeftMinutes);
  PutU16(block.data(), 445, fields.userRecord);
  return block;
}

// A block with a single string field.
Bytes WithString(size_t size, size_t offset, size_t maxLength, const std::string& text) {
  Bytes block = FilledBlock(size);
  PutPascalString(block.data(), offset, maxLength, text);
  return block;
}

}  // namespace

// The factor 7 is odd, so 256 neighbouring bytes take 256 different values before the pattern
// repeats. Index 0 gives 0x5A, index 1 gives 0x61, and index 24 wraps round: 168 + 90 = 258, which
// becomes 2.
uint8_t FillerByte(size_t i) { return static_cast<uint8_t>((i * 7 + 0x5A) & 0xFF); }

Bytes FilledBlock(size_t size) {
  Bytes block(size);
  for (size_t i = 0; i < size; ++i) block[i] = FillerByte(i);
  return block;
}

Bytes ExitInfoBbs(const ExitInfoBbsFields& fields) {
  Bytes block = FilledBlock(kExitInfoBbsSize);
  PutU16(block.data(), 0, fields.baudRate);
  PutPascalString(block.data(), 241, 35, fields.userName);
  PutPascalString(block.data(), 507, 35, fields.userAlias);
  // A Pascal string carries a length byte before its text, so five characters at 660 reach up to
  // 665 and the date can start at 666.
  PutPascalString(block.data(), 660, 5, fields.lastCallTime);
  PutPascalString(block.data(), 666, 8, fields.lastCallDate);
  PutU8(block.data(), 1157, fields.dateFormat);
  PutU16(block.data(), 1293, fields.timeLeftMinutes);
  return block;
}

Bytes ExitInfoRa111(const ExitInfoShortFields& fields) {
  return ExitInfoShort(fields, kExitInfoRa111Size);
}

Bytes ExitInfoSbbs(const ExitInfoShortFields& fields) {
  return ExitInfoShort(fields, kExitInfoSbbsSize);
}

Bytes ExitInfoEzy(const ExitInfoEzyFields& fields) {
  Bytes block = FilledBlock(kExitInfoEzySize);
  PutU16(block.data(), 0, fields.baudRate);
  PutU8(block.data(), 4, fields.comPort);
  PutPascalString(block.data(), 9, 35, fields.userName);
  // Directly follows the user name, which takes 1 + 35 bytes from offset 9.
  PutPascalString(block.data(), 45, 35, fields.userAlias);
  PutU16(block.data(), 572, fields.timeLeftMinutes);
  return block;
}

Bytes ConfigRa(const ConfigRaFields& fields) {
  Bytes block = FilledBlock(fields.size);
  // The log file field is the last one and takes a length byte plus 255 characters from 1410, so
  // 1666 bytes is the smallest size that gets fields. Anything shorter comes back as pure filler,
  // which keeps the puts below inside the block.
  if (fields.size < 1410 + 256) return block;  // too short to carry the fields
  PutPascalString(block.data(), 995, 255, fields.userFilesDirectory);
  PutPascalString(block.data(), 1258, 80, fields.bbsName);
  PutPascalString(block.data(), 1374, 35, fields.sysopName);
  PutPascalString(block.data(), 1410, 255, fields.logFile);
  return block;
}

Bytes ConfigPro(const ConfigProFields& fields) {
  Bytes block = FilledBlock(kConfigProSize);
  // This name has no length byte; it is plain characters in a field of 36 bytes, and longer names
  // are cut to fit.
  size_t length = fields.sysopName.size() < 36 ? fields.sysopName.size() : 36;
  for (size_t i = 0; i < length; ++i) block[81 + i] = static_cast<uint8_t>(fields.sysopName[i]);
  // The zero ends the name only where there is room for it: nine characters put it at offset 90
  // with filler after it, while 36 characters fill the field and leave no terminator.
  if (length < 36) block[81 + length] = 0;
  return block;
}

Bytes ModemPro(const ModemProFields& fields) {
  Bytes block = FilledBlock(kModemProSize);
  PutU8(block.data(), 2, fields.comPort);
  return block;
}

// The filler runs on across record borders, and a count of zero gives an empty file.
Bytes UsersXiBbs(size_t recordCount) { return FilledBlock(recordCount * kUsersXiRecordSize); }
Bytes SUsersBbs(size_t recordCount) { return FilledBlock(recordCount * kSUsersRecordSize); }

Bytes ConfigBbs(const ConfigBbsFields& fields) {
  return WithString(kConfigBbsSize, 766, 255, fields.sysopName);
}

Bytes ConstantEzy(const ConstantEzyFields& fields) {
  return WithString(kConstantEzySize, 50, 255, fields.sysopName);
}

Bytes ConfigEzy(const ConfigEzyFields& fields) {
  return WithString(kConfigEzySize, 86, 255, fields.logDirectory);
}

Bytes MessagesEzy() { return FilledBlock(kMessagesEzySize); }

std::string DorInfo(const DorInfoFields& fields) {
  // The order here is the order of the lines in the file, so it must not be rearranged.
  const std::string* lines[] = {
      &fields.bbsName,        &fields.sysopFirstName, &fields.sysopLastName, &fields.comLine,
      &fields.baudLine,       &fields.networkLine,    &fields.firstName,     &fields.lastName,
      &fields.location,       &fields.graphics,       &fields.minutesLine,   &fields.securityLine,
      &fields.userRecordLine,
  };
  std::string text;
  // A small lineCount produces a drop file that stops early; a count above the 13 known lines is
  // held to 13.
  size_t count = fields.lineCount < std::size(lines) ? fields.lineCount : std::size(lines);
  // The last line gets its line break too, and a count of zero gives empty text.
  for (size_t i = 0; i < count; ++i) text += *lines[i] + "\r\n";
  return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      // Only a carriage return right before the line feed is dropped; one elsewhere stays in the
      // line. Thus "a\r\n\r\nb" gives "a", an empty line and "b".
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // A final line without a line break is kept, while text that ends in a line break gets no extra
  // empty line.
  if (!current.empty()) lines.push_back(current);
  return lines;
}

Bytes UserOnBbs(const std::vector<UserOnFields>& records) {
  Bytes file;
  for (size_t k = 0; k < records.size(); ++k) {
    Bytes record(kUserOnRecordSize);
    // The index counts from the start of the file, not of the record, so the filler matches what
    // one FilledBlock over the whole file would hold. Calling FilledBlock for each record would
    // restart the pattern.
    for (size_t i = 0; i < kUserOnRecordSize; ++i)
      record[i] = FillerByte(k * kUserOnRecordSize + i);
    const UserOnFields& fields = records[k];
    PutPascalString(record.data(), 0, 35, fields.userName);
    PutPascalString(record.data(), 36, 35, fields.alias);
    PutU8(record.data(), 72, fields.line);
    PutU16(record.data(), 73, fields.baudRate);
    PutPascalString(record.data(), 75, 25, fields.location);
    PutU8(record.data(), 101, fields.activityCode);
    // The location ends at offset 100 and the activity code takes 101, so byte 102 keeps its
    // filler.
    PutPascalString(record.data(), 103, 10, fields.activityText);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

void WriteExitInfoBbs(const std::string& dir, const ExitInfoBbsFields& fields) {
  WriteFile(dir, "EXITINFO.BBS", ExitInfoBbs(fields));
}
// Uses the same file name as WriteExitInfoBbs and WriteExitInfoSbbs, so in one directory the last
// of these calls wins.
void WriteExitInfoRa111(const std::string& dir, const ExitInfoShortFields& fields) {
  WriteFile(dir, "EXITINFO.BBS", ExitInfoRa111(fields));
}
void WriteExitInfoSbbs(const std::string& dir, const ExitInfoShortFields& fields) {
  WriteFile(dir, "EXITINFO.BBS", ExitInfoSbbs(fields));
}
void WriteExitInfoEzy(const std::string& dir, int node, const ExitInfoEzyFields& fields) {
  // The node number becomes the extension without padding: node 3 writes EXITINFO.3 and node 12
  // writes EXITINFO.12.
  WriteFile(dir, "EXITINFO." + std::to_string(node), ExitInfoEzy(fields));
}
void WriteConfigRa(const std::string& dir, const ConfigRaFields& fields) {
  WriteFile(dir, "CONFIG.RA", ConfigRa(fields));
}
void WriteConfigPro(const std::string& dir, const ConfigProFields& fields) {
  WriteFile(dir, "CONFIG.PRO", ConfigPro(fields));
}
void WriteModemPro(const std::string& dir, const ModemProFields& fields) {
  WriteFile(dir, "MODEM.PRO", ModemPro(fields));
}
void WriteUsersXiBbs(const std::string& dir, size_t recordCount) {
  WriteFile(dir, "USERSXI.BBS", UsersXiBbs(recordCount));
}
void WriteSUsersBbs(const std::string& dir, size_t recordCount) {
  WriteFile(dir, "SUSERS.BBS", SUsersBbs(recordCount));
}
void WriteConfigBbs(const std::string& dir, const ConfigBbsFields& fields) {
  WriteFile(dir, "CONFIG.BBS", ConfigBbs(fields));
}
void WriteConstantEzy(const std::string& dir, const ConstantEzyFields& fields) {
  WriteFile(dir, "CONSTANT.EZY", ConstantEzy(fields));
}
void WriteConfigEzy(const std::string& dir, const std::string& name,
                    const ConfigEzyFields& fields) {
  WriteFile(dir, name, ConfigEzy(fields));
}
void WriteMessagesEzy(const std::string& dir) { WriteFile(dir, "MESSAGES.EZY", MessagesEzy()); }
void WriteDorInfo(const std::string& dir, const std::string& name, const DorInfoFields& fields) {
  WriteTextFile(dir, name, DorInfo(fields));
}
void WriteUserOnBbs(const std::string& dir, const std::vector<UserOnFields>& records) {
  WriteFile(dir, "USERON.BBS", UserOnBbs(records));
}

// Replaces an existing file completely. The directory must already exist, since opening the stream
// does not create it.
void WriteFile(const std::string& directory, const std::string& name, const Bytes& bytes) {
  std::string path = JoinPath(directory, name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and the write then does nothing, so a
  // missing directory ends up here as an exception.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The text goes through the binary path, so its line breaks reach the disk unchanged.
void WriteTextFile(const std::string& directory, const std::string& name, std::string_view text) {
  WriteFile(directory, name, Bytes(text.begin(), text.end()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads like an empty one; PathExists tells a missing file from an
  // empty one.
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for directories as well. stat follows links, so a link whose target is gone counts as
// absent.
bool PathExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

}  // namespace test_support
