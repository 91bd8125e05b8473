// Test mode and its capture file DOOR.ANS, which receives every byte meant
// for the caller, whether or not it is sent to the port. The bytes are
// buffered and written where the caller's line is flushed (before every wait
// and delay) and when the file is closed.
#pragma once

#include <string_view>

namespace session {

bool TestMode();
void SetTestMode(bool on);
// Creates the capture file (an existing one is replaced); ends the program
// with the DOS error code when it cannot be created.
void OpenCaptureFile(std::string_view name);
void CaptureBytes(std::string_view bytes);
// Writes what is buffered; ends the program with the DOS error code when the
// write fails.
void FlushCaptureFile();
// Writes what is buffered and closes the file.
void CloseCaptureFile();

}  // namespace session
