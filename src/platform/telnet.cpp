// The telnet decoder and encoder of the caller's TCP line. Negotiation is
// left to whoever set up the connection (the BBS): the peer's commands are
// consumed without an answer, so no mode agreed before the door started is
// undone.
#include "platform/telnet.h"

namespace platform {

int TelnetDecodeByte(TelnetDecoder& decoder, uint8_t byte) {
  switch (decoder.state) {
    case TelnetState::kAfterCr:
      decoder.state = TelnetState::kData;
      if (byte == 0 || byte == '\n') return -1;
      [[fallthrough]];
    case TelnetState::kData:
      if (byte == kTelnetIac) {
        decoder.state = TelnetState::kCommand;
        return -1;
      }
      if (byte == '\r') decoder.state = TelnetState::kAfterCr;
      return byte;
    case TelnetState::kCommand:
      if (byte == kTelnetIac) {
        decoder.state = TelnetState::kData;
        return kTelnetIac;
      }
      if (byte >= kTelnetWill && byte <= kTelnetDont) {
        decoder.state = TelnetState::kOption;
      } else if (byte == kTelnetSb) {
        decoder.state = TelnetState::kSub;
      } else {
        decoder.state = TelnetState::kData;  // NOP, GA, AYT and the like
      }
      return -1;
    case TelnetState::kOption:
      decoder.state = TelnetState::kData;
      return -1;
    case TelnetState::kSub:
      if (byte == kTelnetIac) decoder.state = TelnetState::kSubCommand;
      return -1;
    case TelnetState::kSubCommand:
      decoder.state = byte == kTelnetSe ? TelnetState::kData : TelnetState::kSub;
      return -1;
  }
  return -1;
}

void TelnetDecode(TelnetDecoder& decoder, const uint8_t* data, size_t length, std::string* keys) {
  for (size_t i = 0; i < length; ++i) {
    int key = TelnetDecodeByte(decoder, data[i]);
    if (key >= 0) keys->push_back(static_cast<char>(key));
  }
}

void TelnetEncodeByte(uint8_t byte, std::string* out) {
  out->push_back(static_cast<char>(byte));
  if (byte == kTelnetIac) out->push_back(static_cast<char>(byte));
}

}  // namespace platform
