// Mapping of MORV_COM<n> values to host connections. Only the form of the
// value is judged here; whether the connection can be used shows at open.
#include "platform/line_target.h"

namespace platform {

std::string LineVariableName(int comNumber) { return "MORV_COM" + std::to_string(comNumber); }

LineTarget ResolveLineTarget(int comNumber, std::string_view value) {
  LineTarget target;
  if (comNumber < 1) return target;
  if (value.empty()) {
    target.kind = LineKind::kDevice;
    target.devicePath = "/dev/ttyS" + std::to_string(comNumber - 1);
  } else if (value == "stdio") {
    target.kind = LineKind::kStdio;
  } else if (value.substr(0, 3) == "fd:") {
    std::string_view digits = value.substr(3);
    if (digits.empty() || digits.size() > 9) return target;
    int number = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return target;
      number = number * 10 + (c - '0');
    }
    target.kind = LineKind::kDescriptor;
    target.descriptor = number;
  } else {
    target.kind = LineKind::kDevice;
    target.devicePath = std::string(value);
  }
  return target;
}

}  // namespace platform
