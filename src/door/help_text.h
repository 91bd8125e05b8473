// What `morv --help` and `morv --version` print on standard output; neither
// reads or writes a file nor opens the caller's line.
#pragma once

#include <string_view>

namespace door {

// Holds the two texts that main offers to InformationOptionText; the chosen one goes to standard
// output by its size, and the program returns 0 before the platform or the session is started. The
// help restates rules kept elsewhere, so a changed option word, file name or variable must be
// changed here too. "Any first character" follows from the matching, which drops one character
// unseen: -today selects the list, while TODAY becomes ODAY and selects nothing. The literals are
// joined without separators, so each carries its own line feed.
constexpr std::string_view kMorvHelpText =
    "Usage: morv OPTION...\n"
    "The MORV door: shows a BBS caller who called today, who called since the\n"
    "caller's last call and who is online on every line. The BBS starts it for a\n"
    "caller from the line's directory, where it leaves the drop files.\n"
    "\n"
    "Options (any first character, any letter case; performed in their order):\n"
    "  /TODAY         list of today's callers (LASTCALL.BBS)\n"
    "  /WHO           who is online on every line, with tagging and node messages\n"
    "  /CALLER_LAST   callers since the caller's last logon (MORV.DAT)\n"
    "  /CALLER_NEW    new users since the caller's last logon (MORV.DAT)\n"
    "  /CALLER_DATE   callers since a date the caller types (MORV.DAT)\n"
    "  /SAVE          as the only option: archive new calls into MORV.DAT, no session\n"
    "  /HANDLE        show aliases in place of user names\n"
    "  /TEST          show what was detected; capture the caller's output in DOOR.ANS\n"
    "  /N=<line>      the line number (EzyCom)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "  --export FORMAT LIST [--since YYYY-MM-DD] [--handle]\n"
    "                 a list for a web page on standard output, without a session:\n"
    "                 FORMAT json or html (one page), LIST today, who or archive\n"
    "                 (calls after the date's 00:00 with --since)\n"
    "Without options the door shows its usage text and opens no session.\n"
    "\n"
    "Environment:\n"
    "  PROBOARD, RA, SBBS, EZY  the BBS's system directory; the first that names a\n"
    "                 directory with the BBS's identifying file decides the kind.\n"
    "                 RA also names where CONFIG.RA (the BBS name) is read, for every kind.\n"
    "  MORV_COM<n>    the caller's line for COM<n>: a device path, \"stdio\", \"fd:N\",\n"
    "                 or \"fd:tcp\" (the one inherited TCP connection; \"fd:tcp:PORT\":\n"
    "                 the one on that local port); unset: /dev/ttyS<n-1>\n"
    "  MORV_DRIVE_<X> the host directory that is DOS drive X: (MORV_DRIVE_C=/srv/dos/c)\n"
    "  MORV_CHARSET   utf-8 for a caller whose terminal speaks UTF-8; unset: code page 437\n"
    "\n"
    "MORV.CFG, SEMA.DAT, MORV.DAT, MV_BNAME.CTL and DOOR.ANS lie beside the program.\n"
    "The exit code is 0 at every regular end and after every reported failure, the\n"
    "run-time error number otherwise. See morv(1).\n";

// Ends in a line feed because main writes the text as it stands and adds nothing. The number is
// spelled out apart from the "V1.00" in the banner's product name, so the two have to be changed
// together.
constexpr std::string_view kMorvVersionText = "morv (MORV) 1.00\n";

}  // namespace door
