// JSON objects of the rows: texts as UTF-8 strings, counts and rates as
// numbers, times and dates as strings or null where the stored one is none.
#include "web_export/json_rows.h"

#include <optional>
#include <string_view>

#include "web_export/export_text.h"

namespace web_export {
namespace {

// Holds an object still open: the text begins with the brace, fields are appended in the order of
// the calls, and Closed adds the end.
struct JsonObject {
  std::string text = "{";
};

// A length over 1 means that a field follows the opening brace already, so a comma is due. The key
// is written as it is, so it must need no escaping, and exactly one value must be appended after
// each call.
void AddKey(JsonObject& object, std::string_view key) {
  if (object.text.size() > 1) object.text += ',';
  object.text += '"';
  object.text += key;
  object.text += "\":";
}

void AddText(JsonObject& object, std::string_view key, std::string_view cp437) {
  AddKey(object, key);
  object.text += JsonString(cp437);
}

// The number is written without quotes and with its sign, so a stored -1 stays -1.
void AddNumber(JsonObject& object, std::string_view key, int64_t number) {
  AddKey(object, key);
  object.text += std::to_string(number);
}

void AddBool(JsonObject& object, std::string_view key, bool value) {
  AddKey(object, key);
  object.text += value ? "true" : "false";
}

void AddNull(JsonObject& object, std::string_view key) {
  AddKey(object, key);
  object.text += "null";
}

// The value is ASCII already (a time or a date), or null.
void AddOptional(JsonObject& object, std::string_view key,
                 const std::optional<std::string>& value) {
  // JsonString leaves the digits, colons and hyphens of a time or date as they are and adds the
  // quotes.
  if (value) {
    AddText(object, key, *value);
  } else {
    AddNull(object, key);
  }
}

// Gives back a copy with the brace and leaves the object itself open.
std::string Closed(JsonObject& object) { return object.text + '}'; }

// The fields shared by both call lists are written in two halves, because the archive has its date
// between them. A baud of 0 is what marks a local call.
void AddCallStart(JsonObject& object, const caller_lists::CallerRow& row) {
  AddText(object, "name", row.shownName);
  AddNumber(object, "line", row.line);
  AddNumber(object, "baud", row.baud);
  AddBool(object, "local", row.baud == 0);
}

// A stored time that is no time of day, such as "ab:cd" or an empty one, becomes null and keeps
// its key.
void AddCallEnd(JsonObject& object, const caller_lists::CallerRow& row) {
  AddOptional(object, "logOn", TimeOfDay(row.logOnTime));
  AddOptional(object, "logOff", TimeOfDay(row.logOffTime));
  AddNumber(object, "timesCalled", row.timesCalled);
  AddText(object, "location", row.location);
}

}  // namespace

std::string JsonOfTodayRow(const caller_lists::CallerRow& row) {
  JsonObject object;
  AddCallStart(object, row);
  AddCallEnd(object, row);
  return Closed(object);
}

std::string JsonOfArchivedRow(const caller_lists::CallerRow& row) {
  JsonObject object;
  AddCallStart(object, row);
  // The date must be added between the two halves to keep the documented field order, and it is
  // null where the stored one is none.
  AddOptional(object, "date", IsoDateOf(row));
  AddCallEnd(object, row);
  return Closed(object);
}

std::string JsonOfWhoRow(const who_online::WhoRow& row) {
  JsonObject object;
  AddNumber(object, "line", row.line);
  AddBool(object, "online", row.online);
  // An empty line gets nulls under the same keys, so a reader finds the same fields in each
  // object.
  if (row.online) {
    AddText(object, "name", row.name);
    AddText(object, "location", row.location);
    AddNumber(object, "baud", row.rate);
  } else {
    AddNull(object, "name");
    AddNull(object, "location");
    AddNull(object, "baud");
  }
  // Without the test for online, an empty line whose rate is 0 would pass for a local user.
  AddBool(object, "local", row.online && row.rate == 0);
  // The activity depends on its own flag and not on online, so an empty line can carry one too,
  // such as a waiting mailer.
  if (row.activityShown) {
    AddText(object, "activity", row.activityText);
  } else {
    AddNull(object, "activity");
  }
  return Closed(object);
}

}  // namespace web_export
