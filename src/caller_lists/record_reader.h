// A list file read as its whole records (platform/record_file.h), with the
// failure a list reports: the DOS error, the file's name and the step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "door_core/file_failure.h"

namespace caller_lists {

// Opens the file read-only (deny none), calls visit with each whole record
// and closes it; the failure of the opening, a read or the closing.
door::FileFailure ScanRecordFile(const std::string& fileName, size_t recordSize,
                                 const std::function<void(const uint8_t* record)>& visit);

}  // namespace caller_lists
