// The four EXITINFO layouts: any bytes as a block of each kind (cut or padded
// to its size) and as a block of the wrong size; every accessor stays inside
// the block and its field, and the write-back of the minutes changes its own
// two bytes and nothing else.
#include <algorithm>
#include <cstring>

#include "formats/exit_info_record.h"
#include "fuzz_support.h"

namespace {

using namespace formats;

void ReadEveryField(const ExitInfoBlock& block) {
  fuzz::Require(ExitInfoUserName(block).size() <= kExitInfoNameMax, "EXITINFO name too long");
  fuzz::Require(ExitInfoUserAlias(block).size() <= kExitInfoNameMax, "EXITINFO alias too long");
  fuzz::Require(ExitInfoLastCallTime(block).size() <= kExitInfoLastCallTimeMax,
                "EXITINFO time too long");
  fuzz::Require(ExitInfoLastCallDate(block).size() <= kExitInfoLastCallDateMax,
                "EXITINFO date too long");
  (void)ExitInfoBaudRate(block);
  (void)ExitInfoTimeLeft(block);
  (void)ExitInfoUserRecord(block);
  (void)ExitInfoComPort(block);
  (void)ExitInfoDateFormat(block);
  (void)ExitInfoDayFirst(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint16_t minutes = size >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
  for (ExitInfoKind kind : {ExitInfoKind::kRemoteAccess2, ExitInfoKind::kRemoteAccess111,
                            ExitInfoKind::kSbbs, ExitInfoKind::kEzyCom}) {
    ExitInfoBlock block = NewExitInfoBlock(kind);
    std::memcpy(block.bytes.data(), data, std::min(size, block.bytes.size()));
    fuzz::Require(ExitInfoIsWhole(block), "EXITINFO block of its size is not whole");
    ReadEveryField(block);

    ExitInfoBlock before = block;
    SetExitInfoTimeLeft(block, minutes);
    fuzz::Require(ExitInfoTimeLeft(block) == minutes, "EXITINFO minutes not stored");
    size_t changed = 0;
    for (size_t i = 0; i < block.bytes.size(); ++i) changed += block.bytes[i] != before.bytes[i];
    fuzz::Require(changed <= 2, "EXITINFO write-back changed other bytes");

    // The same kind with the input's own length: whole only at the right size.
    ExitInfoBlock raw{kind, std::vector<uint8_t>(data, data + size)};
    fuzz::Require(ExitInfoIsWhole(raw) == (size == ExitInfoSize(kind)), "EXITINFO wholeness");
    ReadEveryField(raw);
    ExitInfoBlock rawBefore = raw;
    SetExitInfoTimeLeft(raw, minutes);
    if (!ExitInfoIsWhole(rawBefore)) {
      fuzz::Require(raw.bytes == rawBefore.bytes, "a broken EXITINFO block was written to");
      fuzz::Require(ExitInfoUserName(raw).empty() && ExitInfoTimeLeft(raw) == 0,
                    "a broken EXITINFO block gave fields");
    }
  }
  return 0;
}
