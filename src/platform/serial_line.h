// The caller's line, in place of the FOSSIL driver, chosen per COM number by
// MORV_COM<n>: unset -> /dev/ttyS<n-1>; a path -> that device; "stdio" ->
// standard input and output; "fd:N" -> inherited descriptor N; "fd:tcp" ->
// the one inherited connected TCP socket ("fd:tcp:PORT": the one on that
// local port). Ttys are put in raw mode and restored at every end; TCP
// sockets speak telnet (the door asks for character mode at the open).
// Output is buffered and flushed before every wait and at close.
#pragma once

#include <cstdint>

namespace platform {

// Opens the line for the COM number; false when it cannot be used.
bool LineOpen(int comNumber);
// Rate and framing (applied to serial devices; ignored elsewhere).
void LineSetParameters(int32_t rate, int dataBits, char parity, int stopBits);
void LineClose();
bool LineIsOpen();
// True when the line is on standard input/output: "stdio", or a descriptor
// or device that is the file open there.
bool LineUsesStdio();
// True when MORV_COM<n> names stdio (decided before opening, so the console
// can start headless).
bool LineWouldUseStdio(int comNumber);
// True when any MORV_COM<n> variable puts a caller on standard input or
// output ("stdio", or fd:N or a device path that is the file open there):
// they then belong to the caller and the console must stay headless.
bool AnyLineConfiguredForStdio();
// Keeps the host notices off standard error while it is the caller's line
// (the line open, or any MORV_COM<n> naming the file open there).
void SilenceHostNoticesOnTheCallersLine();

void LinePutChar(uint8_t ch);  // buffered
void LineFlush();              // writes what is buffered, waiting as needed
bool LineCharReady();          // a received character is waiting
uint8_t LineGetChar();         // waits for a character
uint8_t LinePeekChar();        // next character, left waiting; call after LineCharReady
bool LineCarrier();            // false once the peer hung up or DCD dropped

// Counts for tests and benchmarks: writes issued to the host descriptor.
long LineWriteCallsForTesting();

// While a line has modem lines, every wait asks for DCD at this period (a
// dropped DCD wakes no descriptor when the device ignores modem control).
constexpr int64_t kCarrierCheckMs = 100;

// The query of a device's modem lines (TIOCMGET): 0 and the TIOCM_* bits, or
// -1 for a device without them. Tests and benchmarks put in one whose DCD
// they drop; nullptr restores the ioctl. Counts the queries made.
using ModemLinesQuery = int (*)(int fd, int* bits);
void SetModemLinesQueryForTesting(ModemLinesQuery query);
long ModemLineQueriesForTesting();

}  // namespace platform
