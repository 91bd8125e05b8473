// Test mode and the capture file DOOR.ANS: while test mode is on, every byte
// meant for the caller is also written here, as it is, with no buffering of
// our own, whether or not a line is open.
#include "session/session_capture.h"

#include "platform/dos_file.h"
#include "platform/dos_whole_file.h"
#include "platform/exit_chain.h"

namespace session {
namespace {

bool testMode = false;
platform::DosFile captureFile;
bool captureOpen = false;

}  // namespace

bool TestMode() { return testMode; }
void SetTestMode(bool on) { testMode = on; }

void OpenCaptureFile(std::string_view name) {
  if (captureOpen) CloseCaptureFile();
  // Made anew as a replaced file is: a link planted at the name is replaced,
  // never written through.
  int rc = platform::DosCreateReplacing(name, &captureFile);
  if (rc != 0) platform::RunError(rc);
  captureOpen = true;
}

// Bytes after the file has been closed (output from exit handlers that run
// after the shutdown) have nowhere to go and are dropped.
void CaptureBytes(std::string_view bytes) {
  if (!captureOpen || bytes.empty()) return;
  int rc = platform::DosWrite(captureFile, bytes.data(), bytes.size());
  if (rc != 0) platform::RunError(rc);
}

void CloseCaptureFile() {
  if (!captureOpen) return;
  captureOpen = false;  // first, so that an end from here cannot come back
  int rc = platform::DosClose(captureFile);
  if (rc != 0) platform::RunError(rc);
}

}  // namespace session
