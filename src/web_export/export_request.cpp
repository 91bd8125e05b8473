// Reading the export's command line.
#include "web_export/export_request.h"

#include "web_export/export_text.h"

namespace web_export {
namespace {

// Parsing goes once from left to right: places 0 to 2 hold --export, the format and the list, and
// the loop over the rest takes the options in either order. The first mistake ends it with a text
// in *problem, which is left alone on success. IsExportRun looks at each place, so it also says
// yes to a misplaced --export, which ParseExportRequest then refuses with a reason.
constexpr int kFirstYear = 1995;  // two-digit year 95
constexpr int kLastYear = 2094;   // two-digit year 94

// The number of the digits at text[first, first + count), or -1.
int DigitsAt(std::string_view text, size_t first, size_t count) {
  // The range isn't checked against the text here; the caller has to check the length first.
  int value = 0;
  for (size_t i = first; i < first + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<ExportFormat> FormatNamed(std::string_view name) {
  if (name == "json") return ExportFormat::kJson;
  if (name == "html") return ExportFormat::kHtml;
  return std::nullopt;
}

std::optional<ExportList> ListNamed(std::string_view name) {
  if (name == "today") return ExportList::kToday;
  if (name == "who") return ExportList::kWho;
  if (name == "archive") return ExportList::kArchive;
  return std::nullopt;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

bool IsExportRun(const std::vector<std::string_view>& parameters) {
  for (std::string_view parameter : parameters) {
    if (parameter == "--export") return true;
  }
  return false;
}

std::optional<ExportDate> ParseExportDate(std::string_view text) {
  // The exact length comes first, as it keeps the fixed offsets 0 to 9 inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  ExportDate date{DigitsAt(text, 0, 4), DigitsAt(text, 5, 2), DigitsAt(text, 8, 2)};
  if (date.year < kFirstYear || date.year > kLastYear) return std::nullopt;
  // A part with a non-digit arrives as -1 and fails a range check: "2027-01-0x" gives day -1,
  // which is below 1.
  if (!IsCalendarDate(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

std::optional<ExportRequest> ParseExportRequest(const std::vector<std::string_view>& parameters,
                                                std::string* problem) {
  if (parameters.empty() || parameters[0] != "--export") {
    *problem = "--export must come first";
    return std::nullopt;
  }
  if (parameters.size() < 3) {
    *problem = "--export needs a format and a list";
    return std::nullopt;
  }
  ExportRequest request;
  std::optional<ExportFormat> format = FormatNamed(parameters[1]);
  if (!format) {
    *problem = "unknown format " + Quoted(parameters[1]) + " (json or html)";
    return std::nullopt;
  }
  std::optional<ExportList> list = ListNamed(parameters[2]);
  if (!list) {
    *problem = "unknown list " + Quoted(parameters[2]) + " (today, who or archive)";
    return std::nullopt;
  }
  request.format = *format;
  request.list = *list;
  for (size_t i = 3; i < parameters.size(); ++i) {
    const std::string_view option = parameters[i];
    // A second --handle fails this test and ends in the last branch as unexpected; a second
    // --since for the archive does the same.
    if (option == "--handle" && !request.handle) {
      request.handle = true;
    } else if (option == "--since" && !request.since && request.list == ExportList::kArchive) {
      if (i + 1 == parameters.size()) {
        *problem = "--since needs a date YYYY-MM-DD";
        return std::nullopt;
      }
      // The index moves on to the date, so the loop continues behind it and the message below
      // quotes the date, not the option.
      request.since = ParseExportDate(parameters[++i]);
      if (!request.since) {
        *problem = "bad date " + Quoted(parameters[i]) +
                   " (YYYY-MM-DD, a real date from 1995-01-01 to 2094-12-31)";
        return std::nullopt;
      }
    } else if (option == "--since" && request.list != ExportList::kArchive) {
      *problem = "--since belongs to the archive list only";
      return std::nullopt;
    } else {
      *problem = "unexpected " + Quoted(option);
      return std::nullopt;
    }
  }
  return request;
}

}  // namespace web_export
