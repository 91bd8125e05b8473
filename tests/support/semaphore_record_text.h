// SEMA.DAT records as text for the editor's end-to-end tests: a record of
// 161 bytes with its line, file name and message as length-prefixed texts
// and a filler in every other byte, which the editor must carry through.
#pragma once

#include <string>

namespace test_support {

// A length-prefixed text in a record; the bytes behind it stay.
inline void PutText(std::string& record, size_t offset, const std::string& text) {
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

inline std::string SemaphoreRecordText(const std::string& line, const std::string& name,
                                       const std::string& message) {
  std::string record(161, '\x5A');
  PutText(record, 0, line);
  PutText(record, 4, name);
  PutText(record, 85, message);
  return record;
}

}  // namespace test_support
