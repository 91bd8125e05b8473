// The caller's screen read from the bytes a door sent: the text without its
// ANSI sequences, how often a piece shows in it, and reading the line until
// a text has shown a number of times.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// The text without its ANSI sequences (ESC [ parameters final letter).
std::string WithoutAnsi(const std::string& text);

// How often the piece occurs in the text (occurrences may overlap).
size_t Occurrences(const std::string& text, const std::string& piece);

// Reads the line's bytes into *received until the text without sequences
// holds the text count times (true), or the stream ends or timeoutMs pass
// (false).
bool ReadUntilShown(int fd, std::string* received, const std::string& text, size_t count = 1,
                    int timeoutMs = 60000);

}  // namespace test_support
