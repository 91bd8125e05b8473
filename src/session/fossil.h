// The FOSSIL port operations over the platform's serial-line layer. Ports
// are named by COM number (1 = COM1); fossilPort holds the driver's number
// (COM - 1), 255 for none.
#pragma once

#include <cstdint>

namespace session {

uint8_t FossilPort();
bool FossilOpen(uint8_t comNumber);
void FossilSetLine(uint8_t comNumber, int32_t rate, uint8_t dataBits, char parity,
                   uint8_t stopBits);
void FossilClose(uint8_t comNumber);
void FossilPutChar(uint8_t ch);
uint8_t FossilGetChar();
bool FossilCharReady();
bool FossilCarrier();
uint8_t FossilPeekChar();

// The line-parameter byte of FOSSIL function 00h.
uint8_t LineParameterByte(int32_t rate, uint8_t dataBits, char parity, uint8_t stopBits);

}  // namespace session
