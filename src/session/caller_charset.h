// The character set of the caller's terminal: code page 437, as the BBS world
// of the door's time spoke it, or UTF-8 for a caller in a modern terminal
// (MORV_CHARSET=utf-8). Only the caller's line is translated; the door, the
// sysop's console and DOOR.ANS keep code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace session {

enum class CallerCharset { kCp437, kUtf8 };

// MORV_CHARSET's value: "utf-8" or "utf8" in any letter case is UTF-8; empty,
// "cp437" or "437" is code page 437. Anything else is code page 437 with
// *known set false.
CallerCharset CharsetFromValue(std::string_view value, bool* known);

// A code page 437 byte as the caller's UTF-8 terminal wants it: bytes below
// 80h (control characters and escape sequences included) as they are, the
// rest as the UTF-8 of the character the byte shows.
void AppendAsUtf8(uint8_t ch, std::string* out);

// The caller's UTF-8 typed back into code page 437, one byte at a time. A
// character that code page 437 lacks, and a byte that cannot stand where it
// does, arrive as '?'; a sequence cut short by a byte below 80h gives '?'
// before that byte.
struct Utf8Decoder {
  char32_t codePoint = 0;
  int expected = 0;  // continuation bytes still to come
  int length = 0;    // bytes of the sequence begun
};
void DecodeUtf8Byte(Utf8Decoder& decoder, uint8_t byte, std::string* out);

// The code page 437 byte of a typed character above 7Fh, or '?'.
uint8_t Cp437OfTyped(char32_t codePoint);

}  // namespace session
