// WriteClassColoured over the session layer's colour and output operations.
#include "door_core/class_coloured.h"

#include <cstddef>

#include "session/session_output.h"
#include "text/character_class.h"

namespace door {
namespace {

constexpr size_t kShortStringMax = 255;

void WriteCharacter(char ch) { session::SessionWrite(std::string_view(&ch, 1)); }

}  // namespace

void WriteClassColoured(std::string_view text) {
  text::WriteClassColoured(text.substr(0, kShortStringMax),
                           {session::SessionSetForeground, WriteCharacter});
}

}  // namespace door
