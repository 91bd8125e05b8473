// The EXITINFO layouts: sizes by kind and the caller's fields by offset.
#include "formats/exit_info_record.h"

#include "platform/byte_fields.h"

namespace formats {
namespace {

using platform::GetPascalString;
using platform::GetU16;
using platform::GetU8;

// Reads and updates the caller's data in a drop file block whose layout depends on its kind. The
// public accessors first ask whether the block is whole, then pick the offset for the kind and
// read there. That order matters: the offset helpers do no checking, and the byte access relies on
// the block having its kind's full size. Fields a layout lacks come back as 0 or empty text,
// except the alias, which falls back to the name.
bool IsShort(ExitInfoKind kind) {
  return kind == ExitInfoKind::kRemoteAccess111 || kind == ExitInfoKind::kSbbs;
}

// Includes the size check, so the accessors for the previous call need no other test before they
// read.
bool IsLong(const ExitInfoBlock& block) {
  return block.kind == ExitInfoKind::kRemoteAccess2 && ExitInfoIsWhole(block);
}

size_t NameOffset(ExitInfoKind kind) {
  return kind == ExitInfoKind::kEzyCom ? kExitInfoEzyNameOffset : kExitInfoNameOffset;
}

// An empty kind would fall through to the long layout's 1293, so callers must have checked the
// block first.
size_t MinutesOffset(ExitInfoKind kind) {
  if (IsShort(kind)) return kExitInfoShortMinutesOffset;
  if (kind == ExitInfoKind::kEzyCom) return kExitInfoEzyMinutesOffset;
  return kExitInfoMinutesOffset;
}

}  // namespace

size_t ExitInfoSize(ExitInfoKind kind) {
  switch (kind) {
    case ExitInfoKind::kRemoteAccess2:
      return kExitInfoSize;
    case ExitInfoKind::kRemoteAccess111:
      return kExitInfoRa111Size;
    case ExitInfoKind::kSbbs:
      return kExitInfoSbbsSize;
    case ExitInfoKind::kEzyCom:
      return kExitInfoEzySize;
    case ExitInfoKind::kNone:
      break;
  }
  return 0;
}

ExitInfoBlock NewExitInfoBlock(ExitInfoKind kind) {
  ExitInfoBlock block;
  block.kind = kind;
  // The size is exactly what ExitInfoIsWhole compares with, so a new block already counts as whole
  // and its fields read as 0 or empty until data arrives.
  block.bytes.assign(ExitInfoSize(kind), 0);
  return block;
}

bool ExitInfoIsWhole(const ExitInfoBlock& block) {
  // The kind has to be tested too: an empty block of kind kNone has 0 bytes and an expected size
  // of 0, and would otherwise pass.
  return block.kind != ExitInfoKind::kNone && block.bytes.size() == ExitInfoSize(block.kind);
}

uint16_t ExitInfoBaudRate(const ExitInfoBlock& block) {
  if (!ExitInfoIsWhole(block)) return 0;
  // The rate is at offset 0 in all four layouts, so no choice by kind is needed.
  return GetU16(block.bytes.data(), kExitInfoBaudRateOffset);
}

std::string ExitInfoUserName(const ExitInfoBlock& block) {
  if (!ExitInfoIsWhole(block)) return "";
  return GetPascalString(block.bytes.data(), NameOffset(block.kind), kExitInfoNameMax);
}

std::string ExitInfoUserAlias(const ExitInfoBlock& block) {
  if (!ExitInfoIsWhole(block)) return "";
  if (IsShort(block.kind)) return ExitInfoUserName(block);
  size_t offset =
      block.kind == ExitInfoKind::kEzyCom ? kExitInfoEzyAliasOffset : kExitInfoAliasOffset;
  return GetPascalString(block.bytes.data(), offset, kExitInfoNameMax);
}

uint16_t ExitInfoTimeLeft(const ExitInfoBlock& block) {
  if (!ExitInfoIsWhole(block)) return 0;
  return GetU16(block.bytes.data(), MinutesOffset(block.kind));
}

void SetExitInfoTimeLeft(ExitInfoBlock& block, uint16_t minutes) {
  // Without this, a 644-byte block marked as the long kind would be written at 1293, beyond its
  // end.
  if (!ExitInfoIsWhole(block)) return;
  platform::PutU16(block.bytes.data(), MinutesOffset(block.kind), minutes);
}

uint16_t ExitInfoUserRecord(const ExitInfoBlock& block) {
  if (!ExitInfoIsWhole(block) || !IsShort(block.kind)) return 0;
  return GetU16(block.bytes.data(), kExitInfoShortUserRecordOffset);
}

uint8_t ExitInfoComPort(const ExitInfoBlock& block) {
  if (!ExitInfoIsWhole(block) || block.kind != ExitInfoKind::kEzyCom) return 0;
  return GetU8(block.bytes.data(), kExitInfoEzyComPortOffset);
}

std::string ExitInfoLastCallTime(const ExitInfoBlock& block) {
  if (!IsLong(block)) return "";
  return GetPascalString(block.bytes.data(), kExitInfoLastCallTimeOffset, kExitInfoLastCallTimeMax);
}

std::string ExitInfoLastCallDate(const ExitInfoBlock& block) {
  if (!IsLong(block)) return "";
  return GetPascalString(block.bytes.data(), kExitInfoLastCallDateOffset, kExitInfoLastCallDateMax);
}

uint8_t ExitInfoDateFormat(const ExitInfoBlock& block) {
  if (!IsLong(block)) return 0;
  return GetU8(block.bytes.data(), kExitInfoDateFormatOffset);
}

bool ExitInfoDayFirst(const ExitInfoBlock& block) {
  // Blocks without this field report format 0, which differs from 1, so they give false.
  return ExitInfoDateFormat(block) == kExitInfoDayFirst;
}

}  // namespace formats
