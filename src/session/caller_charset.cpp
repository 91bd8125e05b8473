// The caller's character set: code page 437 bytes out as UTF-8, typed UTF-8
// back to code page 437.
#include "session/caller_charset.h"

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace session {
namespace {

constexpr uint8_t kUnknown = '?';

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return platform::SameNameIgnoringCase(a, b);
}

// The smallest code point that needs a sequence of the length; a shorter
// form of it is overlong and not UTF-8.
char32_t SmallestOfLength(int length) { return length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000; }

}  // namespace

CallerCharset CharsetFromValue(std::string_view value, bool* known) {
  *known = true;
  if (SameIgnoringCase(value, "utf-8") || SameIgnoringCase(value, "utf8"))
    return CallerCharset::kUtf8;
  if (value.empty() || SameIgnoringCase(value, "cp437") || value == "437")
    return CallerCharset::kCp437;
  *known = false;
  return CallerCharset::kCp437;
}

void AppendAsUtf8(uint8_t ch, std::string* out) {
  if (ch < 0x80) {
    out->push_back(static_cast<char>(ch));
    return;
  }
  out->append(platform::Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&ch), 1)));
}

uint8_t Cp437OfTyped(char32_t codePoint) {
  uint8_t byte = platform::UnicodeToCp437(codePoint);
  // Below 80h a byte is the ASCII character itself; the glyphs that code
  // page 437 shows for control codes are not typed as those codes.
  return byte >= 0x80 ? byte : kUnknown;
}

void DecodeUtf8Byte(Utf8Decoder& decoder, uint8_t byte, std::string* out) {
  if (decoder.expected > 0) {
    if ((byte & 0xC0) == 0x80) {
      decoder.codePoint = decoder.codePoint << 6 | (byte & 0x3F);
      if (--decoder.expected > 0) return;
      char32_t codePoint = decoder.codePoint;
      bool wellFormed = codePoint >= SmallestOfLength(decoder.length) && codePoint <= 0x10FFFF &&
                        (codePoint < 0xD800 || codePoint > 0xDFFF);
      decoder = Utf8Decoder{};
      out->push_back(static_cast<char>(wellFormed ? Cp437OfTyped(codePoint) : kUnknown));
      return;
    }
    // Cut short: what was begun is unknown, the byte starts afresh.
    decoder = Utf8Decoder{};
    out->push_back(static_cast<char>(kUnknown));
  }
  if (byte < 0x80) {
    out->push_back(static_cast<char>(byte));
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    decoder = Utf8Decoder{static_cast<char32_t>(byte & 0x1F), 1, 2};
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    decoder = Utf8Decoder{static_cast<char32_t>(byte & 0x0F), 2, 3};
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    decoder = Utf8Decoder{static_cast<char32_t>(byte & 0x07), 3, 4};
  } else {
    out->push_back(static_cast<char>(kUnknown));  // a lone continuation or no UTF-8 byte at all
  }
}

}  // namespace session
