// Telnet on a caller's TCP connection: a byte-at-a-time decoder that drops the
// peer's commands and option negotiation and turns CR NUL and CR LF into CR,
// and the encoder that doubles the IAC byte on the way out.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr uint8_t kTelnetIac = 255;
constexpr uint8_t kTelnetDont = 254;
constexpr uint8_t kTelnetDo = 253;
constexpr uint8_t kTelnetWont = 252;
constexpr uint8_t kTelnetWill = 251;
constexpr uint8_t kTelnetSb = 250;
constexpr uint8_t kTelnetSe = 240;

enum class TelnetState : uint8_t {
  kData,        // ordinary bytes
  kAfterCr,     // a CR was delivered; a NUL or LF behind it is dropped
  kCommand,     // IAC seen
  kOption,      // IAC WILL/WONT/DO/DONT seen; the option byte follows
  kSub,         // inside IAC SB ... IAC SE
  kSubCommand,  // IAC seen inside a subnegotiation
};

struct TelnetDecoder {
  TelnetState state = TelnetState::kData;
};

// Feeds one received byte; returns the key it completes, or -1 when the byte
// belongs to a command (or is the NUL/LF behind a CR).
int TelnetDecodeByte(TelnetDecoder& decoder, uint8_t byte);

// Appends the keys carried by the received bytes to *keys.
void TelnetDecode(TelnetDecoder& decoder, const uint8_t* data, size_t length, std::string* keys);

// Appends one byte for the peer to *out (IAC doubled).
void TelnetEncodeByte(uint8_t byte, std::string* out);

}  // namespace platform
