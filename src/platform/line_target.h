// Which host connection a COM number stands for, from the value of its
// MORV_COM<n> variable: a serial device, standard input/output, an inherited
// descriptor by number, or the one inherited connected TCP socket.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class LineKind { kInvalid, kDevice, kStdio, kDescriptor, kInheritedTcp };

struct LineTarget {
  LineKind kind = LineKind::kInvalid;
  std::string devicePath;  // kDevice
  int descriptor = -1;     // kDescriptor
  int localPort = 0;       // kInheritedTcp: the socket's local port; 0 = any
};

// The name of the variable that configures the COM number ("MORV_COM2").
std::string LineVariableName(int comNumber);

// The target for the COM number, given its variable's value (empty = unset).
LineTarget ResolveLineTarget(int comNumber, std::string_view value);

}  // namespace platform
