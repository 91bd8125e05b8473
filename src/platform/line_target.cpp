// Mapping of MORV_COM<n> values to host connections. Only the form of the
// value is judged here; whether the connection can be used shows at open.
#include "platform/line_target.h"

namespace platform {
namespace {

// A decimal number of 1 to maxDigits digits, or -1.
int DecimalNumber(std::string_view digits, size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return -1;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::string LineVariableName(int comNumber) { return "MORV_COM" + std::to_string(comNumber); }

LineTarget ResolveLineTarget(int comNumber, std::string_view value) {
  LineTarget target;
  if (comNumber < 1) return target;
  if (value.empty()) {
    target.kind = LineKind::kDevice;
    target.devicePath = "/dev/ttyS" + std::to_string(comNumber - 1);
  } else if (value == "stdio") {
    target.kind = LineKind::kStdio;
  } else if (value == "fd:tcp") {
    target.kind = LineKind::kInheritedTcp;
  } else if (value.substr(0, 7) == "fd:tcp:") {
    int port = DecimalNumber(value.substr(7), 5);
    if (port < 1 || port > 65535) return target;
    target.kind = LineKind::kInheritedTcp;
    target.localPort = port;
  } else if (value.substr(0, 3) == "fd:") {
    int number = DecimalNumber(value.substr(3), 9);
    if (number < 0) return target;
    target.kind = LineKind::kDescriptor;
    target.descriptor = number;
  } else {
    target.kind = LineKind::kDevice;
    target.devicePath = std::string(value);
  }
  return target;
}

}  // namespace platform
