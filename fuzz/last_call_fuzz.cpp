// LASTCALL.BBS and MORV.DAT records: any bytes as a sequence of each; every
// accessor stays inside its field, and an archive record taken apart and
// made again is the same bytes.
#include <cstring>

#include "formats/archive_record.h"
#include "formats/last_call_record.h"
#include "fuzz_support.h"

// Walks the input twice from its first byte, once in steps of a LASTCALL record and once in steps
// of an archive record, so the same bytes are tried in both layouts. Each step decodes one record
// and holds it against the bytes it came from. A tail shorter than a record is left unread.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formats;
  for (size_t at = 0; at + kLastCallRecordSize <= size; at += kLastCallRecordSize) {
    LastCallRecord call = DecodeLastCall(data + at);
    fuzz::Require(std::memcmp(call.bytes.data(), data + at, kLastCallRecordSize) == 0,
                  "LASTCALL record is not its bytes");
    fuzz::Require(LastCallName(call).size() <= kLastCallNameLength, "LASTCALL name too long");
    fuzz::Require(LastCallAlias(call).size() <= kLastCallNameLength, "LASTCALL alias too long");
    fuzz::Require(LastCallLocation(call).size() <= kLastCallLocationLength,
                  "LASTCALL town too long");
    fuzz::Require(LastCallLogOn(call).size() <= kLastCallTimeLength, "LASTCALL time too long");
    fuzz::Require(LastCallLogOff(call).size() <= kLastCallTimeLength, "LASTCALL time too long");
    (void)LastCallLine(call);
    (void)LastCallBaud(call);
    (void)LastCallTimesCalled(call);
    (void)LastCallHidden(call);
    fuzz::Require(SameCall(call, call), "a call is not the same as itself");
  }
  for (size_t at = 0; at + kArchiveRecordSize <= size; at += kArchiveRecordSize) {
    ArchiveRecord record = DecodeArchiveRecord(data + at);
    // Rebuilding from the call and the date alone shows that these two parts cover the whole
    // record: a byte that belonged to neither would be lost here.
    ArchiveRecord made = MakeArchiveRecord(ArchivedCall(record), ArchivedDate(record));
    fuzz::Require(made.bytes == record.bytes, "MORV.DAT record changed by taking it apart");
    // The call lies at the start of an archive record, so the LASTCALL decoder can read it in
    // place.
    fuzz::Require(SameCall(ArchivedCall(record), DecodeLastCall(data + at)),
                  "an archived call is not its LASTCALL record");
  }
  return 0;
}
