// Telnet on a caller's TCP connection: any received bytes give the same keys
// and the same answers whether they come one at a time or in one block,
// never more keys than bytes, every answer is one whole option command, no
// option but ECHO, SUPPRESS-GO-AHEAD and BINARY is ever on, and any bytes
// survive the encoder and the decoder.
#include <string>

#include "fuzz_support.h"
#include "platform/telnet.h"

namespace {

using namespace platform;

std::string Feed(TelnetDecoder& decoder, const std::string& bytes, std::string* keys) {
  std::string replies;
  TelnetDecode(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), keys,
               &replies);
  return replies;
}

void RequireWholeCommands(const std::string& replies) {
  fuzz::Require(replies.size() % 3 == 0, "a telnet answer cut short");
  for (size_t i = 0; i < replies.size(); i += 3) {
    auto verb = static_cast<uint8_t>(replies[i + 1]);
    fuzz::Require(static_cast<uint8_t>(replies[i]) == kTelnetIac, "a telnet answer without IAC");
    fuzz::Require(verb >= kTelnetWill && verb <= kTelnetDont, "a telnet answer of no option verb");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string received(reinterpret_cast<const char*>(data), size);
  TelnetDecoder whole;
  std::string start;
  TelnetStartNegotiation(whole, &start);
  std::string keys;
  const std::string replies = Feed(whole, received, &keys);
  fuzz::Require(keys.size() <= size, "telnet gave more keys than bytes");
  fuzz::Require(replies.size() <= size, "telnet answered more than it was asked");
  RequireWholeCommands(replies);

  TelnetDecoder single;
  TelnetStartNegotiation(single, &start);
  std::string byByte;
  std::string repliesByByte;
  for (size_t i = 0; i < size; ++i) {
    int key = TelnetDecodeByte(single, data[i], &repliesByByte);
    fuzz::Require(key >= -1 && key <= 255, "telnet key out of range");
    if (key >= 0) byByte.push_back(static_cast<char>(key));
  }
  fuzz::Require(byByte == keys, "telnet decodes differently byte by byte");
  fuzz::Require(repliesByByte == replies, "telnet answers differently byte by byte");

  // Every other option is refused: it never comes on, on either side.
  for (int option = 0; option < 256; ++option) {
    const bool doorMay =
        option == kTelnetEcho || option == kTelnetSuppressGoAhead || option == kTelnetBinary;
    const bool clientMay = option == kTelnetSuppressGoAhead || option == kTelnetBinary;
    if (!doorMay)
      fuzz::Require(whole.us[option] == TelnetOption::kNo, "the door took an option on");
    if (!clientMay)
      fuzz::Require(whole.him[option] == TelnetOption::kNo, "the client was let take an option on");
  }

  std::string sent;
  std::string plain;
  for (size_t i = 0; i < size; ++i) {
    plain.push_back(static_cast<char>(data[i]));
    TelnetEncodeByte(data[i], &sent);
  }
  TelnetDecoder peer;
  std::string received2;
  TelnetDecode(peer, reinterpret_cast<const uint8_t*>(sent.data()), sent.size(), &received2);
  fuzz::Require(received2 == plain, "telnet round trip lost bytes");
  return 0;
}
