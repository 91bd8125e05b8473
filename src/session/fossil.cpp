// The eight FOSSIL port operations over the platform's serial-line layer, and
// the driver's port number (COM - 1, 255 while no port is in use). For a
// caller whose terminal speaks UTF-8 (MORV_CHARSET) the characters are
// translated here, so that everything above sees code page 437.
#include "session/fossil.h"

#include <deque>
#include <string>

#include "platform/environment.h"
#include "platform/host_notice.h"
#include "platform/serial_line.h"
#include "platform/state_reset.h"
#include "session/caller_charset.h"

namespace session {
namespace {

constexpr uint8_t kNoPort = 255;

uint8_t fossilPort = kNoPort;

struct Translation {
  CallerCharset charset = CallerCharset::kCp437;
  Utf8Decoder decoder;
  std::deque<uint8_t> typed;  // the caller's characters, decoded, not yet taken
};

Translation translation;

bool CallerSpeaksUtf8() { return translation.charset == CallerCharset::kUtf8; }

void ChooseCallerCharset() {
  translation = Translation{};
  const std::string value = platform::GetEnv("MORV_CHARSET");
  bool known = true;
  translation.charset = CharsetFromValue(value, &known);
  if (!known) {
    platform::HostNotice("MORV_CHARSET=" + value +
                         ": not a character set of the door (utf-8 or cp437); the caller gets "
                         "code page 437");
  }
}

void Decode(uint8_t byte) {
  std::string decoded;
  DecodeUtf8Byte(translation.decoder, byte, &decoded);
  for (char ch : decoded) translation.typed.push_back(static_cast<uint8_t>(ch));
}

// Decodes what the line holds already, without waiting.
void DecodeWaitingBytes() {
  while (platform::LineCharReady()) Decode(platform::LineGetChar());
}

// Waits on the line until a whole character is decoded.
void DecodeUntilACharacter() {
  while (translation.typed.empty()) Decode(platform::LineGetChar());
}

uint8_t RateBits(int32_t rate) {
  switch (rate) {
    case 300:
      return 0b010;
    case 1200:
      return 0b100;
    case 2400:
      return 0b101;
    case 4800:
      return 0b110;
    case 9600:
      return 0b111;
    case 19200:
      return 0b000;
    default:
      return 0b001;  // 38400, the rate the session sets; others are given as 38400
  }
}

uint8_t ParityBits(char parity) {
  if (parity == 'O') return 0b01;
  if (parity == 'E') return 0b11;
  return 0b00;
}

uint8_t DataBits(uint8_t dataBits) {
  switch (dataBits) {
    case 6:
      return 0b01;
    case 7:
      return 0b10;
    case 8:
      return 0b11;
    default:
      return 0b00;
  }
}

}  // namespace

uint8_t LineParameterByte(int32_t rate, uint8_t dataBits, char parity, uint8_t stopBits) {
  return static_cast<uint8_t>(RateBits(rate) << 5 | ParityBits(parity) << 3 |
                              (stopBits == 2 ? 1 : 0) << 2 | DataBits(dataBits));
}

uint8_t FossilPort() { return fossilPort; }

bool FossilOpen(uint8_t comNumber) {
  ChooseCallerCharset();
  bool answered = comNumber >= 1 && platform::LineOpen(comNumber);
  fossilPort = answered ? static_cast<uint8_t>(comNumber - 1) : kNoPort;
  return answered;
}

void FossilSetLine(uint8_t comNumber, int32_t rate, uint8_t dataBits, char parity,
                   uint8_t stopBits) {
  // The line gets the framing the parameter byte encodes.
  uint8_t parameters = LineParameterByte(rate, dataBits, parity, stopBits);
  static const char kParity[4] = {'N', 'O', 'N', 'E'};
  platform::LineSetParameters(rate, 5 + (parameters & 0b11), kParity[(parameters >> 3) & 0b11],
                              (parameters & 0b100) != 0 ? 2 : 1);
  fossilPort = static_cast<uint8_t>(comNumber - 1);
}

void FossilClose(uint8_t /*comNumber*/) {
  platform::LineClose();
  fossilPort = kNoPort;
}

void FossilPutChar(uint8_t ch) {
  if (!CallerSpeaksUtf8() || ch < 0x80) {
    platform::LinePutChar(ch);
    return;
  }
  std::string bytes;
  AppendAsUtf8(ch, &bytes);
  for (char byte : bytes) platform::LinePutChar(static_cast<uint8_t>(byte));
}

uint8_t FossilGetChar() {
  if (!CallerSpeaksUtf8()) return platform::LineGetChar();
  DecodeUntilACharacter();
  uint8_t ch = translation.typed.front();
  translation.typed.pop_front();
  return ch;
}

bool FossilCharReady() {
  if (!CallerSpeaksUtf8()) return platform::LineCharReady();
  DecodeWaitingBytes();
  return !translation.typed.empty();
}

bool FossilCarrier() { return platform::LineCarrier(); }

uint8_t FossilPeekChar() {
  if (!CallerSpeaksUtf8()) return platform::LinePeekChar();
  DecodeUntilACharacter();
  return translation.typed.front();
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kHeldFiles, [] {
      if (platform::LineIsOpen()) FossilClose(0);
      fossilPort = kNoPort;
      translation = Translation{};
    });

}  // namespace

}  // namespace session
