// Telnet on a caller's TCP connection: any received bytes give the same keys
// whether they come one at a time or in one block, never more keys than
// bytes, and any keys without a CR survive the encoder and the decoder.
#include <string>

#include "fuzz_support.h"
#include "platform/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  TelnetDecoder whole;
  std::string keys;
  TelnetDecode(whole, data, size, &keys);
  fuzz::Require(keys.size() <= size, "telnet gave more keys than bytes");

  TelnetDecoder single;
  std::string byByte;
  for (size_t i = 0; i < size; ++i) {
    int key = TelnetDecodeByte(single, data[i]);
    fuzz::Require(key >= -1 && key <= 255, "telnet key out of range");
    if (key >= 0) byByte.push_back(static_cast<char>(key));
  }
  fuzz::Require(byByte == keys, "telnet decodes differently byte by byte");

  std::string sent;
  std::string plain;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\r') continue;
    plain.push_back(static_cast<char>(data[i]));
    TelnetEncodeByte(data[i], &sent);
  }
  TelnetDecoder peer;
  std::string received;
  TelnetDecode(peer, reinterpret_cast<const uint8_t*>(sent.data()), sent.size(), &received);
  fuzz::Require(received == plain, "telnet round trip lost bytes");
  return 0;
}
