// The command line of an export run: morv --export FORMAT LIST [--since
// YYYY-MM-DD] [--handle], which prints one list of the door for a web page
// instead of starting a session.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web_export {

enum class ExportFormat { kJson, kHtml };
enum class ExportList { kToday, kWho, kArchive };

struct ExportDate {
  int year = 0;  // four digits, 1995..2094
  int month = 0;
  int day = 0;
};

struct ExportRequest {
  ExportFormat format = ExportFormat::kJson;
  ExportList list = ExportList::kToday;
  std::optional<ExportDate> since;  // archive only: calls after its 00:00
  bool handle = false;              // aliases in place of names
};

constexpr std::string_view kExportUsage =
    "Usage: morv --export json|html today|who|archive [--since YYYY-MM-DD] [--handle]";

// True when a parameter is exactly "--export": the run is an export,
// whatever else the command line holds.
bool IsExportRun(const std::vector<std::string_view>& parameters);

// The request of a command line that begins with --export; nothing, and
// what is wrong with it in *problem, for bad input.
std::optional<ExportRequest> ParseExportRequest(const std::vector<std::string_view>& parameters,
                                                std::string* problem);

// A date "YYYY-MM-DD" of the calendar whose year the archive's two-digit
// years can hold (1995 to 2094).
std::optional<ExportDate> ParseExportDate(std::string_view text);

}  // namespace web_export
