// Test mode and the capture file DOOR.ANS: while test mode is on, every byte
// meant for the caller is also captured, as it is, whether or not a line is
// open. The bytes collect in a buffer that goes out before every wait (with
// the caller's line), when it grows large, and at the close.
#include "session/session_capture.h"

#include <string>

#include "platform/dos_file.h"
#include "platform/dos_whole_file.h"
#include "platform/file_run_error.h"
#include "platform/state_reset.h"
#include "platform/wait.h"

namespace session {
namespace {

constexpr size_t kCaptureFlushThreshold = 4096;

bool testMode = false;
platform::DosFile captureFile;
bool captureOpen = false;
std::string captureBuffer;

// Writes the buffered bytes; the buffer is empty afterwards, also when the
// write failed (so the end that follows does not try them again). The DOS
// error code, 0 on success.
int WriteBuffered() {
  if (captureBuffer.empty()) return 0;
  std::string pending;
  pending.swap(captureBuffer);
  return platform::DosWrite(captureFile, pending.data(), pending.size());
}

// For the next test: the file is closed as it is, and nothing ends here.
void LetGoOfCaptureFile() {
  testMode = false;
  if (!captureOpen) return;
  captureOpen = false;
  (void)WriteBuffered();
  (void)platform::DosClose(captureFile);
}

}  // namespace

bool TestMode() { return testMode; }
void SetTestMode(bool on) { testMode = on; }

void OpenCaptureFile(std::string_view name) {
  if (captureOpen) CloseCaptureFile();
  // Made anew as a replaced file is: a link planted at the name is replaced,
  // never written through.
  int rc = platform::DosCreateReplacing(name, &captureFile);
  if (rc != 0) platform::RunFileError(rc, name);
  captureOpen = true;
  captureBuffer.clear();
  // Registered at every open: the hooks may have been reset since, and a
  // second registration only flushes an empty buffer.
  platform::AddBeforeWaitHook(FlushCaptureFile);
}

// Bytes after the file has been closed (output from exit handlers that run
// after the shutdown) have nowhere to go and are dropped.
void CaptureBytes(std::string_view bytes) {
  if (!captureOpen || bytes.empty()) return;
  captureBuffer.append(bytes);
  if (captureBuffer.size() >= kCaptureFlushThreshold) FlushCaptureFile();
}

void FlushCaptureFile() {
  if (!captureOpen) return;
  int rc = WriteBuffered();
  if (rc != 0) platform::RunFileError(rc, captureFile.hostPath);
}

void CloseCaptureFile() {
  if (!captureOpen) return;
  captureOpen = false;  // first, so that an end from here cannot come back
  int written = WriteBuffered();
  int closed = platform::DosClose(captureFile);
  if (written != 0) platform::RunFileError(written, captureFile.hostPath);
  if (closed != 0) platform::RunFileError(closed, captureFile.hostPath);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kHeldFiles, LetGoOfCaptureFile);

}  // namespace

}  // namespace session
