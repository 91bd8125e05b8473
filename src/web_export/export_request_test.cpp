// Tests of the export's command line: the formats, lists and options it
// takes, every kind of bad input, and the dates --since takes (a real date
// in 1995 to 2094, the years the archive's two-digit years hold).
#include "web_export/export_request.h"

#include <gtest/gtest.h>

namespace web_export {
namespace {

// These tests feed literal parameter lists to the parser and compare the request or the reason
// that comes back. Parse lends a throwaway string to tests that don't look at the reason, because
// ParseExportRequest writes through its pointer on bad input. The two table tests run their rows
// through one loop and stream the reason, problem or date, so that a failing row can be told from
// the others.
std::optional<ExportRequest> Parse(const std::vector<std::string_view>& parameters,
                                   std::string* problem = nullptr) {
  std::string ignored;
  return ParseExportRequest(parameters, problem != nullptr ? problem : &ignored);
}

TEST(ExportRequestTest, TheRunIsAnExportWhereverTheOptionStands) {
  EXPECT_TRUE(IsExportRun({"--export", "json", "today"}));
  EXPECT_TRUE(IsExportRun({"/TODAY", "--export"}));
  // The whole parameter must match, case included: one has a single dash and capitals, the other a
  // letter too many.
  EXPECT_FALSE(IsExportRun({"/TODAY", "-EXPORT", "--exports"}));
  EXPECT_FALSE(IsExportRun({}));
}

TEST(ExportRequestTest, FormatsListsAndOptions) {
  std::optional<ExportRequest> request = Parse({"--export", "json", "today"});
  // ASSERT ends the test here if the request is empty, before the lines below dereference it.
  ASSERT_TRUE(request);
  EXPECT_EQ(request->format, ExportFormat::kJson);
  EXPECT_EQ(request->list, ExportList::kToday);
  EXPECT_FALSE(request->handle);
  EXPECT_FALSE(request->since);

  request = Parse({"--export", "json", "who", "--handle"});
  ASSERT_TRUE(request);
  EXPECT_EQ(request->list, ExportList::kWho);
  EXPECT_TRUE(request->handle);

  request = Parse({"--export", "json", "archive", "--handle", "--since", "2027-01-03"});
  ASSERT_TRUE(request);
  EXPECT_EQ(request->list, ExportList::kArchive);
  EXPECT_TRUE(request->handle);
  ASSERT_TRUE(request->since);
  EXPECT_EQ(request->since->year, 2027);
  EXPECT_EQ(request->since->month, 1);
  EXPECT_EQ(request->since->day, 3);

  // The same two options in the other order: the parser must step over the date and still see
  // --handle behind it.
  request = Parse({"--export", "json", "archive", "--since", "1999-12-31", "--handle"});
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->handle);
  EXPECT_EQ(request->since->year, 1999);
}

// The table holds only part of each message. "/TODAY" before --export counts as an export run for
// IsExportRun and is refused by the parser alone. "--since=2027-01-03" is one parameter that
// equals no option, so it is reported as unexpected, not as a wrong list.
TEST(ExportRequestTest, BadInputIsRefusedWithAReason) {
  struct Case {
    std::vector<std::string_view> parameters;
    const char* reason;
  } cases[] = {
      {{"--export"}, "needs a format and a list"},
      {{"--export", "json"}, "needs a format and a list"},
      {{"/TODAY", "--export", "json", "today"}, "must come first"},
      {{"--export", "xml", "today"}, "unknown format \"xml\""},
      {{"--export", "JSON", "today"}, "unknown format \"JSON\""},
      {{"--export", "json", "yesterday"}, "unknown list \"yesterday\""},
      {{"--export", "json", "today", "--since", "2027-01-03"}, "archive list only"},
      {{"--export", "json", "who", "--since", "2027-01-03"}, "archive list only"},
      {{"--export", "json", "archive", "--since"}, "needs a date"},
      {{"--export", "json", "archive", "--since", "03.01.27"}, "bad date \"03.01.27\""},
      {{"--export", "json", "archive", "--since", "2027-01-03", "--since", "2027-01-04"},
       "unexpected \"--since\""},
      {{"--export", "json", "today", "--handle", "--handle"}, "unexpected \"--handle\""},
      {{"--export", "json", "today", "/HANDLE"}, "unexpected \"/HANDLE\""},
      {{"--export", "json", "today", "--since=2027-01-03"}, "unexpected"},
  };
  for (const Case& c : cases) {
    // A new string for each row keeps the reason of one row from passing for that of the next.
    std::string problem;
    EXPECT_FALSE(Parse(c.parameters, &problem)) << c.reason;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
}

// The first four rows stand on both sides of the first and last day taken. 2000 is a leap year by
// the rule of 400, 2023 is none. "2027-01-03 " has 11 characters and fails on length; "+027-01-03"
// has the right length and dashes, but its sign is no digit.
TEST(ExportRequestTest, SinceTakesRealDatesOfTheArchivesHundredYears) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"1995-01-01", true},  {"2094-12-31", true},  {"1994-12-31", false}, {"2095-01-01", false},
      {"2000-02-29", true},  {"2024-02-29", true},  {"2023-02-29", false}, {"2027-04-31", false},
      {"2027-04-30", true},  {"2027-13-01", false}, {"2027-00-10", false}, {"2027-01-00", false},
      {"2027-1-03", false},  {"27-01-03", false},   {"2027/01/03", false}, {"2027-01-03 ", false},
      {"+027-01-03", false}, {"2027-01-0x", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseExportDate(c.text).has_value(), c.valid) << c.text;
  }
}

}  // namespace
}  // namespace web_export
