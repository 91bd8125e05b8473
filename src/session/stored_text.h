// The two substitutions by which the program keeps some of its texts
// scrambled (a marker byte of 253 or 251 in front of the scrambled
// characters), and a compile-time builder of such stored texts, so that only
// the scrambled bytes are in the program file. StoredText reads them back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace session {

using ByteTable = std::array<uint8_t, 256>;

constexpr unsigned char kStoredMarker253 = 253;
constexpr unsigned char kStoredMarker251 = 251;

namespace stored_text_detail {

// Both substitutions are permutations of the 256 byte values, so every text
// can be stored and read back.
constexpr ByteTable MakeTable253() {
  ByteTable table{};
  for (int plain = 0; plain < 256; ++plain)
    table[plain] = static_cast<uint8_t>((plain * 167 + 0x35) & 0xFF);
  return table;
}

constexpr ByteTable MakeTable251() {
  ByteTable table{};
  for (int plain = 0; plain < 256; ++plain) {
    int rotated = ((plain << 3) | (plain >> 5)) & 0xFF;
    table[plain] = static_cast<uint8_t>(rotated ^ 0x5C);
  }
  return table;
}

constexpr ByteTable Inverse(const ByteTable& table) {
  ByteTable inverse{};
  for (int plain = 0; plain < 256; ++plain) inverse[table[plain]] = static_cast<uint8_t>(plain);
  return inverse;
}

constexpr bool InvertsEveryByte(const ByteTable& table, const ByteTable& inverse) {
  for (int plain = 0; plain < 256; ++plain) {
    if (inverse[table[plain]] != plain) return false;
  }
  return true;
}

}  // namespace stored_text_detail

inline constexpr ByteTable kScramble253 = stored_text_detail::MakeTable253();
inline constexpr ByteTable kScramble251 = stored_text_detail::MakeTable251();
inline constexpr ByteTable kUnscramble253 = stored_text_detail::Inverse(kScramble253);
inline constexpr ByteTable kUnscramble251 = stored_text_detail::Inverse(kScramble251);
static_assert(stored_text_detail::InvertsEveryByte(kScramble253, kUnscramble253));
static_assert(stored_text_detail::InvertsEveryByte(kScramble251, kUnscramble251));

// A text in its stored form: the marker, then the scrambled characters.
template <size_t N>
struct StoredLiteral {
  char bytes[N] = {};
  constexpr std::string_view view() const { return std::string_view(bytes, N); }
};

// Scrambles a plain literal at compile time (N counts the literal's closing
// zero, whose place the marker takes).
template <size_t N>
consteval StoredLiteral<N> Stored(const char (&plain)[N], unsigned char marker) {
  if (marker != kStoredMarker253 && marker != kStoredMarker251) throw "unknown marker";
  const ByteTable& table = marker == kStoredMarker253 ? kScramble253 : kScramble251;
  StoredLiteral<N> stored;
  stored.bytes[0] = static_cast<char>(marker);
  for (size_t i = 0; i + 1 < N; ++i) {
    stored.bytes[i + 1] = static_cast<char>(table[static_cast<uint8_t>(plain[i])]);
  }
  return stored;
}

}  // namespace session
