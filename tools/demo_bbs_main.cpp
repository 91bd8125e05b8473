// demo_bbs: lays out a small BBS of one of the five kinds in a directory, so
// that the door can be tried without a BBS, and writes <dir>/run-door, which
// starts the door on it as the BBS would.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "demo_bbs.h"

namespace {

// The kind words, the default kind and the 19200 bps are written out by hand here; they must be
// kept in step with kDemoKinds, the initial kind in main and kRemoteRate.
constexpr std::string_view kUsage =
    "Usage: demo_bbs [--kind ra2|ra111|proboard|sbbs|ezycom] [--remote] DIRECTORY\n"
    "Lays out a small demo BBS (\"Harbour Lights BBS\") of the kind in DIRECTORY\n"
    "(created when missing; RemoteAccess 2.0x without --kind): the door's own\n"
    "files (MORV.CFG, SEMA.DAT, MV_BNAME.CTL) where morv and morvset go, the BBS's\n"
    "configuration, users online and recent calls, and the drop files of a caller\n"
    "on line 1 at the local console (with --remote: on COM1 at 19200 bps).\n"
    "DIRECTORY/run-door then starts the door there as the BBS would, its arguments\n"
    "being the door's options; for a remote caller it sets MORV_COM1=stdio, the\n"
    "caller's connection on standard input and output. DIRECTORY/drop-files lists\n"
    "the drop files of the call, one a line.\n"
    "\n"
    "  --kind KIND   ra2 (RemoteAccess 2.0x), ra111 (RemoteAccess 1.11),\n"
    "                proboard (ProBoard 2.0x), sbbs (SBBS 1.17-3), ezycom (EzyCom 1.02)\n"
    "  --remote      the caller is remote, on COM1, instead of at the local console\n"
    "  --help        this text\n";

// Hands the code back so that main can print and exit in one statement: 0 on stdout for --help, 2
// on stderr for a bad command line.
int Usage(FILE* stream, int code) {
  std::fwrite(kUsage.data(), 1, kUsage.size(), stream);
  return code;
}

bool WriteScript(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the check flushes the buffer, so a write that fails only then, as on a full
  // disk, still counts. The chmod is needed because a newly created stream file has no execute
  // bit.
  out.close();
  return out.good() && chmod(path.c_str(), 0755) == 0;
}

}  // namespace

// Exits with 2 for a bad command line and 1 when laying out or writing fails. The layout must come
// first: it creates the directory that drop-files and run-door go into.
int main(int argc, char** argv) {
  demo_bbs::DemoKind kind = demo_bbs::DemoKind::kRemoteAccess2;
  std::string directory;
  bool remote = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help") return Usage(stdout, 0);
    if (argument == "--remote") {
      remote = true;
      continue;
    }
    // As the last argument, --kind has no value and falls through to the usage error below.
    // Otherwise the next argument is its value, whatever it looks like: "--kind --remote" is an
    // unknown kind.
    if (argument == "--kind" && i + 1 < argc) {
      auto named = demo_bbs::DemoKindFromOption(argv[++i]);
      if (!named) {
        std::fprintf(stderr, "demo_bbs: unknown kind \"%s\"\n", argv[i]);
        return Usage(stderr, 2);
      }
      kind = *named;
    } else if (argument.rfind("-", 0) == 0 || !directory.empty()) {
      // Reached by an unknown option or a second directory. A directory whose name starts with a
      // dash has to be given as ./-name.
      return Usage(stderr, 2);
    } else {
      directory = argv[i];
    }
  }
  if (directory.empty()) return Usage(stderr, 2);

  demo_bbs::DemoLayout layout;
  std::string error;
  // The layout is filled in only on success, the error only on failure; files written before a
  // failure stay on disk.
  if (!demo_bbs::LayOutDemoBbs(kind, directory, remote, &layout, &error)) {
    std::fprintf(stderr, "demo_bbs: %s\n", error.c_str());
    return 1;
  }
  // The drop files the BBS writes for each call, for a listener that hands
  // it one call after another.
  std::ofstream dropFiles(layout.doorDirectory + "/drop-files", std::ios::trunc);
  dropFiles << layout.exitInfoFile << "\n";
  // EzyCom's layout sets no DORINFO file, so its list has one line; the other kinds have two.
  if (!layout.dorInfoFile.empty()) dropFiles << layout.dorInfoFile << "\n";
  dropFiles.close();
  if (!dropFiles.good()) {
    std::fprintf(stderr, "demo_bbs: cannot write %s/drop-files\n", layout.doorDirectory.c_str());
    return 1;
  }
  const std::string script = layout.doorDirectory + "/run-door";
  if (!WriteScript(script, demo_bbs::DoorScript(layout))) {
    std::fprintf(stderr, "demo_bbs: cannot write %s\n", script.c_str());
    return 1;
  }
  std::printf("Demo BBS \"%s\" (%s) laid out:\n", demo_bbs::kDemoBbsName,
              std::string(demo_bbs::DemoKindNameOf(kind).description).c_str());
  std::printf("  door directory    %s  (put morv and morvset here)\n",
              layout.doorDirectory.c_str());
  std::printf("  system directory  %s\n", layout.systemDirectory.c_str());
  std::printf("  line directory    %s  (the door starts here)\n", layout.lineDirectory.c_str());
  std::printf("Start the door with %s/run-door OPTIONS..., that is:\n",
              layout.doorDirectory.c_str());
  // The option follows the layout's own, so for EzyCom the command ends in "/N=1 /WHO".
  std::printf("  %s\n", demo_bbs::DoorCommand(layout, {"/WHO"}).c_str());
  return 0;
}
