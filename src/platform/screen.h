// The local text screen: 80 x 25 cells of (character, attribute) in the
// layout of PC screen memory at B800h (160 bytes a row). Coordinates count
// from 1. The CRT-style text output on it is in crt.h; the console shows
// these cells on the sysop's terminal at sync points.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

// The 4000 bytes of screen memory; row r, column c at (r-1)*160 + (c-1)*2.
uint8_t* ScreenMemory();
// The text mode: 3 (colour text). Mode 7 would select the same memory.
int VideoMode();

// Cell access by absolute position (1-based); positions outside are ignored
// (reads give a blank with attribute 7).
uint8_t ScreenChar(int column, int row);
uint8_t ScreenAttr(int column, int row);
// The characters of one row as they stand (80 bytes, code page 437).
std::string_view ScreenRowText(int row);

}  // namespace platform
