// The telnet decoder and encoder of the caller's TCP line, with the door's
// side of option negotiation. The door wants the client in character mode
// with the door echoing: it performs ECHO and SUPPRESS-GO-AHEAD and asks the
// client to suppress go-ahead; it also agrees to BINARY either way when the
// client asks. Every other option is refused. The answers follow RFC 1143:
// a request for what is already in force gets none, a refusal is sent once
// per request, and the door never asks again, so no two ends can loop; a
// BBS that negotiated before handing the socket over loses nothing, as its
// client answers only what changes.
#include "platform/telnet.h"

namespace platform {
namespace {

// What the door agrees to perform (DO) and to let the client perform (WILL).
bool DoorPerforms(uint8_t option) {
  return option == kTelnetEcho || option == kTelnetSuppressGoAhead || option == kTelnetBinary;
}
bool ClientMayPerform(uint8_t option) {
  return option == kTelnetSuppressGoAhead || option == kTelnetBinary;
}

void Send(std::string* out, uint8_t verb, uint8_t option) {
  if (out == nullptr) return;
  out->push_back(static_cast<char>(kTelnetIac));
  out->push_back(static_cast<char>(verb));
  out->push_back(static_cast<char>(option));
}

// The client says it will (enable) or won't (disable) perform the option,
// or asks the door to: the state of that side moves as RFC 1143 says, and
// the answer, if one is due, goes out.
void Negotiate(TelnetOption& side, bool enable, bool agree, uint8_t yes, uint8_t no, uint8_t option,
               std::string* replies) {
  switch (side) {
    case TelnetOption::kNo:
      if (!enable) return;  // already off
      if (agree) {
        side = TelnetOption::kYes;
        Send(replies, yes, option);
      } else {
        Send(replies, no, option);
      }
      return;
    case TelnetOption::kYes:
      if (enable) return;  // already on
      side = TelnetOption::kNo;
      Send(replies, no, option);
      return;
    case TelnetOption::kWantNo:
      side = TelnetOption::kNo;  // the answer to a disable (or, wrongly, an enable)
      return;
    case TelnetOption::kWantYes:
      side = enable ? TelnetOption::kYes : TelnetOption::kNo;  // the answer to our request
      return;
  }
}

void OnOption(TelnetDecoder& decoder, uint8_t option, std::string* replies) {
  switch (decoder.verb) {
    case kTelnetWill:
    case kTelnetWont:
      Negotiate(decoder.him[option], decoder.verb == kTelnetWill, ClientMayPerform(option),
                kTelnetDo, kTelnetDont, option, replies);
      return;
    case kTelnetDo:
    case kTelnetDont:
      Negotiate(decoder.us[option], decoder.verb == kTelnetDo, DoorPerforms(option), kTelnetWill,
                kTelnetWont, option, replies);
      return;
    default:
      return;
  }
}

}  // namespace

void TelnetStartNegotiation(TelnetDecoder& decoder, std::string* out) {
  decoder.us[kTelnetEcho] = TelnetOption::kWantYes;
  Send(out, kTelnetWill, kTelnetEcho);
  decoder.us[kTelnetSuppressGoAhead] = TelnetOption::kWantYes;
  Send(out, kTelnetWill, kTelnetSuppressGoAhead);
  decoder.him[kTelnetSuppressGoAhead] = TelnetOption::kWantYes;
  Send(out, kTelnetDo, kTelnetSuppressGoAhead);
}

int TelnetDecodeByte(TelnetDecoder& decoder, uint8_t byte, std::string* replies) {
  switch (decoder.state) {
    case TelnetState::kData:
      if (byte == kTelnetIac) {
        decoder.state = TelnetState::kCommand;
        return -1;
      }
      return byte;
    case TelnetState::kCommand:
      if (byte == kTelnetIac) {
        decoder.state = TelnetState::kData;
        return kTelnetIac;
      }
      if (byte >= kTelnetWill && byte <= kTelnetDont) {
        decoder.state = TelnetState::kOption;
        decoder.verb = byte;
      } else if (byte == kTelnetSb) {
        decoder.state = TelnetState::kSub;
      } else {
        decoder.state = TelnetState::kData;  // NOP, GA, AYT and the like
      }
      return -1;
    case TelnetState::kOption:
      decoder.state = TelnetState::kData;
      OnOption(decoder, byte, replies);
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

void TelnetDecode(TelnetDecoder& decoder, const uint8_t* data, size_t length, std::string* keys,
                  std::string* replies) {
  for (size_t i = 0; i < length; ++i) {
    int key = TelnetDecodeByte(decoder, data[i], replies);
    if (key >= 0) keys->push_back(static_cast<char>(key));
  }
}

void TelnetEncodeByte(uint8_t byte, std::string* out) {
  out->push_back(static_cast<char>(byte));
  if (byte == kTelnetIac) out->push_back(static_cast<char>(byte));
}

}  // namespace platform
