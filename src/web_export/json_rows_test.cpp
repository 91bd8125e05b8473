// Tests of the rows' JSON objects: the field names and their order, numbers
// as numbers, the local flag, null for a time, date or value that is none.
#include "web_export/json_rows.h"

#include <gtest/gtest.h>

namespace web_export {
namespace {

// One call with the awkward values together: quotes and angle brackets in the name, bytes above
// ASCII in name and location, a call past midnight, and year 99, which means 1999.
caller_lists::CallerRow Call() {
  caller_lists::CallerRow row;
  row.shownName = "M\x81ller \"<b>\"";
  row.line = 3;
  row.baud = 14400;
  row.logOnTime = "23:50";
  row.logOffTime = "00:10";
  row.timesCalled = 12345;
  row.day = 31;
  row.month = 12;
  row.year = 99;
  row.location = "K\x94ln \xC4\xC4";
  return row;
}

// The whole objects are compared, so a moved, renamed or added field fails as well as a wrong
// value.
TEST(JsonRowsTest, TodayAndArchiveRows) {
  EXPECT_EQ(JsonOfTodayRow(Call()),
            "{\"name\":\"Müller \\\"\\u003cb\\u003e\\\"\",\"line\":3,\"baud\":14400,"
            "\"local\":false,\"logOn\":\"23:50\",\"logOff\":\"00:10\",\"timesCalled\":12345,"
            "\"location\":\"Köln ──\"}");
  // Differs from the object for today only by the date between local and logOn.
  EXPECT_EQ(JsonOfArchivedRow(Call()),
            "{\"name\":\"Müller \\\"\\u003cb\\u003e\\\"\",\"line\":3,\"baud\":14400,"
            "\"local\":false,\"date\":\"1999-12-31\",\"logOn\":\"23:50\",\"logOff\":\"00:10\","
            "\"timesCalled\":12345,\"location\":\"Köln ──\"}");
  // Each changed field reaches another branch: baud 0 turns local on, letters and an empty text
  // are no times, month 13 is no date, and the count of -1 must pass through as it is.
  caller_lists::CallerRow odd = Call();
  odd.baud = 0;
  odd.logOnTime = "ab:cd";
  odd.logOffTime = "";
  odd.timesCalled = -1;
  odd.month = 13;
  EXPECT_EQ(JsonOfArchivedRow(odd),
            "{\"name\":\"Müller \\\"\\u003cb\\u003e\\\"\",\"line\":3,\"baud\":0,"
            "\"local\":true,\"date\":null,\"logOn\":null,\"logOff\":null,"
            "\"timesCalled\":-1,\"location\":\"Köln ──\"}");
}

// Three rows cover the two flags: a user with and without a shown activity, and an empty line with
// one.
TEST(JsonRowsTest, WhoRowsOfUsersAndEmptyLines) {
  who_online::WhoRow user;
  user.line = 2;
  user.online = true;
  user.name = "Anna";
  user.location = "Town";
  // Rate 0 on a line that is online must give both "baud":0 and "local":true. The rateText "LOCAL"
  // does not appear in the object.
  user.rate = 0;
  user.rateText = "LOCAL";
  user.activityShown = true;
  user.activityText = "browsing (in Menu)";
  EXPECT_EQ(JsonOfWhoRow(user),
            "{\"line\":2,\"online\":true,\"name\":\"Anna\",\"location\":\"Town\",\"baud\":0,"
            "\"local\":true,\"activity\":\"browsing (in Menu)\"}");
  // The activity text is still set from before, so the null comes from the flag alone.
  user.rate = 9600;
  user.activityShown = false;
  EXPECT_EQ(JsonOfWhoRow(user),
            "{\"line\":2,\"online\":true,\"name\":\"Anna\",\"location\":\"Town\",\"baud\":9600,"
            "\"local\":false,\"activity\":null}");
  // Neither online nor a rate is set, and the row must show baud as null and local as false, while
  // its activity is still given.
  who_online::WhoRow empty;
  empty.line = 25;
  empty.activityShown = true;
  empty.activityText = "Frontdoor is waiting";
  EXPECT_EQ(JsonOfWhoRow(empty),
            "{\"line\":25,\"online\":false,\"name\":null,\"location\":null,\"baud\":null,"
            "\"local\":false,\"activity\":\"Frontdoor is waiting\"}");
}

}  // namespace
}  // namespace web_export
