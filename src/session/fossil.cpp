// The eight FOSSIL port operations over the platform's serial-line layer, and
// the driver's port number (COM - 1, 255 while no port is in use).
#include "session/fossil.h"

#include "platform/serial_line.h"

namespace session {
namespace {

constexpr uint8_t kNoPort = 255;

uint8_t fossilPort = kNoPort;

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

void FossilPutChar(uint8_t ch) { platform::LinePutChar(ch); }
uint8_t FossilGetChar() { return platform::LineGetChar(); }
bool FossilCharReady() { return platform::LineCharReady(); }
bool FossilCarrier() { return platform::LineCarrier(); }
uint8_t FossilPeekChar() { return platform::LinePeekChar(); }

}  // namespace session
