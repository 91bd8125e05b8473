// Telnet on a caller's TCP connection: the door asks for character mode
// without local echo at the start (WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO
// SUPPRESS-GO-AHEAD) and answers the client's requests by the rules that
// prevent negotiation loops (RFC 1143); a byte-at-a-time decoder that drops
// the peer's commands, subnegotiations and option negotiation (CR NUL and
// CR LF pass on to the key decoder, which makes every form of Enter one
// Enter on every line); and the encoder that doubles the IAC byte.
#pragma once

#include <array>
#include <cstddef>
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

constexpr uint8_t kTelnetBinary = 0;
constexpr uint8_t kTelnetEcho = 1;
constexpr uint8_t kTelnetSuppressGoAhead = 3;

enum class TelnetState : uint8_t {
  kData,        // ordinary bytes
  kCommand,     // IAC seen
  kOption,      // IAC WILL/WONT/DO/DONT seen; the option byte follows
  kSub,         // inside IAC SB ... IAC SE
  kSubCommand,  // IAC seen inside a subnegotiation
};

// Where an option stands on one side of the connection (RFC 1143): off, on,
// or asked for and not yet answered.
enum class TelnetOption : uint8_t { kNo, kYes, kWantNo, kWantYes };

struct TelnetDecoder {
  TelnetState state = TelnetState::kData;
  uint8_t verb = 0;                     // the WILL/WONT/DO/DONT waiting for its option byte
  std::array<TelnetOption, 256> us{};   // options the door performs
  std::array<TelnetOption, 256> him{};  // options the client performs
};

// The door's requests at the start, appended to *out; the options are then
// asked for. It asks for nothing else, ever.
void TelnetStartNegotiation(TelnetDecoder& decoder, std::string* out);

// Feeds one received byte; returns the key byte it carries, or -1 when the
// byte belongs to a command. The answer to a
// request, if one is due, is appended to *replies (nullptr: none is sent).
int TelnetDecodeByte(TelnetDecoder& decoder, uint8_t byte, std::string* replies = nullptr);

// Appends the keys carried by the received bytes to *keys, and the answers
// due to *replies (nullptr: none are sent).
void TelnetDecode(TelnetDecoder& decoder, const uint8_t* data, size_t length, std::string* keys,
                  std::string* replies = nullptr);

// Appends one byte for the peer to *out (IAC doubled).
void TelnetEncodeByte(uint8_t byte, std::string* out);

}  // namespace platform
