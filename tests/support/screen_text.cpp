// The caller's screen text from a door's bytes, and reading until a text
// shows.
#include "support/screen_text.h"

#include <regex>

#include "support/child_process.h"

namespace test_support {

std::string WithoutAnsi(const std::string& text) {
  static const std::regex sequence("\x1b\\[[0-9;]*[A-Za-z]");
  return std::regex_replace(text, sequence, "");
}

size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t seen = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++seen;
  return seen;
}

bool ReadUntilShown(int fd, std::string* received, const std::string& text, size_t count,
                    int timeoutMs) {
  return ReadUntil(
      fd, received,
      [&](const std::string& bytes) { return Occurrences(WithoutAnsi(bytes), text) >= count; },
      timeoutMs);
}

}  // namespace test_support
