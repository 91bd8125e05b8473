// Writers for the BBS files the door reads, built from field values. Every
// byte that is not one of the listed fields holds a recognisable filler, so a
// test can prove that the door carries such bytes through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

using Bytes = std::vector<uint8_t>;

// The filler byte at position i of a block: (i * 7 + 0x5A) & 0xFF.
uint8_t FillerByte(size_t i);
// A block of the size, every byte the filler.
Bytes FilledBlock(size_t size);

// Record sizes.
constexpr size_t kExitInfoBbsSize = 2363;    // ProBoard 2.0x, RemoteAccess 2.0x
constexpr size_t kExitInfoRa111Size = 1493;  // RemoteAccess 1.11
constexpr size_t kExitInfoSbbsSize = 644;    // SBBS 1.17-3
constexpr size_t kExitInfoEzySize = 1028;    // EzyCom 1.02 EXITINFO.<n>
constexpr size_t kConfigRa2Size = 6331;      // RemoteAccess 2.0x CONFIG.RA
constexpr size_t kConfigRa111Size = 3186;    // RemoteAccess 1.11 CONFIG.RA
constexpr size_t kConfigProSize = 2000;
constexpr size_t kModemProSize = 986;
constexpr size_t kUsersXiRecordSize = 253;
constexpr size_t kSUsersRecordSize = 684;
constexpr size_t kConfigBbsSize = 9711;
constexpr size_t kConstantEzySize = 512;
constexpr size_t kConfigEzySize = 6144;
constexpr size_t kMessagesEzySize = 181248;
constexpr size_t kUserOnRecordSize = 214;

// EXITINFO.BBS of ProBoard 2.0x / RemoteAccess 2.0x (2363 bytes).
struct ExitInfoBbsFields {
  uint16_t baudRate = 2400;               // 0
  std::string userName = "John Smith";    // 241, up to 35
  std::string userAlias = "Johnny";       // 507, up to 35
  std::string lastCallTime = "21:15";     // 660, up to 5
  std::string lastCallDate = "03-15-94";  // 666, up to 8, month first
  uint8_t dateFormat = 0;                 // 1157; 1 = day first
  uint16_t timeLeftMinutes = 45;          // 1293
};
Bytes ExitInfoBbs(const ExitInfoBbsFields& fields);

// EXITINFO.BBS of RemoteAccess 1.11 (1493 bytes) and SBBS 1.17-3 (644
// bytes): the same fields at the same offsets.
struct ExitInfoShortFields {
  uint16_t baudRate = 2400;             // 0
  std::string userName = "John Smith";  // 241, up to 35
  uint16_t timeLeftMinutes = 45;        // 435
  uint16_t userRecord = 0;              // 445
};
Bytes ExitInfoRa111(const ExitInfoShortFields& fields);
Bytes ExitInfoSbbs(const ExitInfoShortFields& fields);

// EXITINFO.<n> of EzyCom 1.02 (1028 bytes).
struct ExitInfoEzyFields {
  uint16_t baudRate = 2400;             // 0
  uint8_t comPort = 1;                  // 4
  std::string userName = "John Smith";  // 9, up to 35
  std::string userAlias = "Johnny";     // 45, up to 35
  uint16_t timeLeftMinutes = 45;        // 572
};
Bytes ExitInfoEzy(const ExitInfoEzyFields& fields);

// CONFIG.RA: 6331 bytes (2.0x) or 3186 bytes (1.11), the same offsets.
struct ConfigRaFields {
  std::string userFilesDirectory;        // 995 (1.11)
  std::string bbsName = "The Test BBS";  // 1258, up to 80 here
  std::string sysopName = "Sam Sysop";   // 1374, up to 35
  std::string logFile = "/bbs/RA.LOG";   // 1410
  size_t size = kConfigRa2Size;
};
Bytes ConfigRa(const ConfigRaFields& fields);

// CONFIG.PRO (2000 bytes): the sysop's name at 81, 36 characters ended by a
// zero byte. A name of 36 characters or more fills the field without one.
struct ConfigProFields {
  std::string sysopName = "Sam Sysop";
};
Bytes ConfigPro(const ConfigProFields& fields);

// MODEM.PRO (986 bytes): the COM port at 2.
struct ModemProFields {
  uint8_t comPort = 1;
};
Bytes ModemPro(const ModemProFields& fields);

// USERSXI.BBS (253-byte records) and SUSERS.BBS (684-byte records); no field
// is read from them, so only their record count matters.
Bytes UsersXiBbs(size_t recordCount);
Bytes SUsersBbs(size_t recordCount);

// CONFIG.BBS of SBBS (9711 bytes): the sysop's name at 766.
struct ConfigBbsFields {
  std::string sysopName = "Sam Sysop";
};
Bytes ConfigBbs(const ConfigBbsFields& fields);

// CONSTANT.EZY (512 bytes): the sysop's name at 50.
struct ConstantEzyFields {
  std::string sysopName = "Sam Sysop";
};
Bytes ConstantEzy(const ConstantEzyFields& fields);

// CONFIG.EZY / CONFIG.<n> (6144 bytes): the log directory at 86.
struct ConfigEzyFields {
  std::string logDirectory = "/bbs/logs";
};
Bytes ConfigEzy(const ConfigEzyFields& fields);

// MESSAGES.EZY: only its size (181248 bytes) identifies EzyCom.
Bytes MessagesEzy();

// DORINFO1.DEF / DORINFO<n>.DEF: text lines ended by CR LF. Lines that the
// door does not use get plausible defaults.
struct DorInfoFields {
  std::string bbsName = "THE TEST BBS";      // 1
  std::string sysopFirstName = "SAM";        // 2
  std::string sysopLastName = "SYSOP";       // 3
  std::string comLine = "COM1";              // 4
  std::string baudLine = "2400 BAUD,N,8,1";  // 5
  std::string networkLine = "0";             // 6
  std::string firstName = "JOHN";            // 7
  std::string lastName = "SMITH";            // 8
  std::string location = "SOMEWHERE";        // 9
  std::string graphics = "1";                // 10
  std::string minutesLine = "45";            // 11
  std::string securityLine = "10";           // 12 (written when lineCount > 11)
  std::string userRecordLine = "0";          // 13
  size_t lineCount = 11;                     // lines written, 1..13 (fewer cuts them off)
};
std::string DorInfo(const DorInfoFields& fields);
// The lines of a DORINFO text (CR LF or LF ended), for checking a rewrite.
std::vector<std::string> SplitLines(std::string_view text);

// One USERON.BBS record (214 bytes).
struct UserOnFields {
  std::string userName;                // 0, up to 35
  std::string alias;                   // 36, up to 35
  uint8_t line = 1;                    // 72
  uint16_t baudRate = 2400;            // 73
  std::string location = "Somewhere";  // 75, up to 25
  uint8_t activityCode = 0;            // 101
  std::string activityText;            // 103, up to 10
};
// The records in order; record k's filler starts at k * 214 so that records
// differ from each other.
Bytes UserOnBbs(const std::vector<UserOnFields>& records);

// Writers into a directory, under the names the BBS uses.
void WriteExitInfoBbs(const std::string& dir, const ExitInfoBbsFields& fields);
void WriteExitInfoRa111(const std::string& dir, const ExitInfoShortFields& fields);
void WriteExitInfoSbbs(const std::string& dir, const ExitInfoShortFields& fields);
void WriteExitInfoEzy(const std::string& dir, int node,
                      const ExitInfoEzyFields& fields);  // EXITINFO.<node>
void WriteConfigRa(const std::string& dir, const ConfigRaFields& fields);
void WriteConfigPro(const std::string& dir, const ConfigProFields& fields);
void WriteModemPro(const std::string& dir, const ModemProFields& fields);
void WriteUsersXiBbs(const std::string& dir, size_t recordCount);
void WriteSUsersBbs(const std::string& dir, size_t recordCount);
void WriteConfigBbs(const std::string& dir, const ConfigBbsFields& fields);
void WriteConstantEzy(const std::string& dir, const ConstantEzyFields& fields);
// name "CONFIG.EZY" or "CONFIG.<n>"
void WriteConfigEzy(const std::string& dir, const std::string& name, const ConfigEzyFields& fields);
void WriteMessagesEzy(const std::string& dir);
// name "DORINFO1.DEF" or "DORINFO<n>.DEF"
void WriteDorInfo(const std::string& dir, const std::string& name, const DorInfoFields& fields);
void WriteUserOnBbs(const std::string& dir, const std::vector<UserOnFields>& records);

// File helpers: write the bytes or text into directory/name (creating or
// replacing it), and read a whole file back (empty when it is missing).
void WriteFile(const std::string& directory, const std::string& name, const Bytes& bytes);
void WriteTextFile(const std::string& directory, const std::string& name, std::string_view text);
Bytes ReadFile(const std::string& path);
bool PathExists(const std::string& path);

}  // namespace test_support
