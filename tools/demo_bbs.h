// The demo BBS: a small BBS of each of the five kinds the door knows, laid
// out in a directory from field values, with the same demo callers on every
// kind, so that the door can be tried (and tested) without a real BBS.
//
//   <root>/            MORV.CFG (defaults, ten lines), SEMA.DAT, MV_BNAME.CTL;
//                      morv and morvset go here
//   <root>/SEM/        the busy files SEMA.DAT names on drive C: (MORV_DRIVE_C=<root>)
//   <root>/RA/         what the door reads through RA under every kind:
//                      CONFIG.RA (the BBS name), USERON.BBS, LASTCALL.BBS
//   the kind's system and line directories (see LayOutDemoBbs)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo_bbs {

enum class DemoKind { kRemoteAccess2, kRemoteAccess111, kProBoard, kSbbs, kEzyCom };

struct DemoKindName {
  DemoKind kind;
  std::string_view option;       // the word of --kind
  std::string_view description;  // as the door names the BBS
};
extern const DemoKindName kDemoKinds[5];

std::optional<DemoKind> DemoKindFromOption(std::string_view option);
const DemoKindName& DemoKindNameOf(DemoKind kind);

// Where a laid-out demo BBS has its pieces and how a BBS starts the door on
// it: from lineDirectory, with the environment, the options first.
struct DemoLayout {
  DemoKind kind = DemoKind::kRemoteAccess2;
  std::string doorDirectory;    // <root>
  std::string systemDirectory;  // the BBS's system directory
  std::string lineDirectory;    // the door's working directory
  std::string logFile;          // the BBS log the door appends to
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::string> doorOptions;  // options the BBS always passes (/N=1)
  // The drop files the door writes back at its end.
  std::string exitInfoFile;
  std::string dorInfoFile;  // empty for EzyCom
};

// Lays out the BBS of the kind below root (created when missing). The
// demo caller is on line 1, at the local console or, when remote, on COM1
// at 19200 bps. False, with *error set, when a directory or file cannot be
// written.
bool LayOutDemoBbs(DemoKind kind, const std::string& root, bool remote, DemoLayout* layout,
                   std::string* error);

// The shell command that starts the door as the BBS would, with the options:
// cd <line> && VAR=value ... <root>/morv <options>.
std::string DoorCommand(const DemoLayout& layout, const std::vector<std::string>& options);

// A shell script (the demo's run-door) that starts the door so, with its
// arguments as the door's options.
std::string DoorScript(const DemoLayout& layout);

// The files every kind shares: the door's own directory, and the BBS files
// the door reads through RA (CONFIG.RA of configRaSize bytes carrying the BBS
// name, USERON.BBS, LASTCALL.BBS). The demo caller is online on line 1 with
// callerRate (0 at the local console). Throw std::runtime_error on a failure.
void WriteDoorDirectory(const std::string& door);
void WriteDoorBbsFiles(const std::string& raDirectory, size_t configRaSize,
                       const std::string& logFile, uint16_t callerRate);

// The demo's names.
inline constexpr const char* kDemoBbsName = "Harbour Lights BBS";
inline constexpr const char* kDemoSysopName = "Sam Sysop";
inline constexpr const char* kDemoCallerName = "Mara Lindqvist";
inline constexpr const char* kDemoCallerAlias = "Moonraker";
inline constexpr unsigned kDemoCallerMinutesLeft = 47;

}  // namespace demo_bbs
