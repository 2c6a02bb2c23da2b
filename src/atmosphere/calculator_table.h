// Tables of flight conditions: a CSV whose header names options, one computed row out for
// every row in, each row starting from the start-up state. A refused row keeps its place with
// the reason; a broken file or header stops the table.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "airdata/flight_condition.h"
#include "atmosphere/calculator_report.h"
#include "numbers/number_format.h"
#include "runtime/block_reader.h"

// No line of a table is longer than this many bytes: a row of a few quantities takes far fewer,
// and a longer one stops the table as it is read.
inline constexpr size_t kMaxTableLineBytes = 65536;

struct TableOutcome {
  long rows = 0;                  // data rows read
  long refused = 0;               // rows with an error
  std::string problem;            // why the table stopped ("" when it was read to its end)
  bool above_two_layers = false;  // a row above 65,617 ft, where the two-layer model ends
  std::vector<std::string> passed_through;  // the header's names that are no option
};

// Reads the table from `in` block by block and writes the results to `out` in `format` and
// `units`. `problem` names no file: the caller does.
struct TableSettings {
  OutputFormat format = OutputFormat::kCsv;
  UnitSystem units = UnitSystem::kImperial;
  // Each row's cells are facts about one condition, solved at once; with `steps` they are
  // applied left to right as the screen's commands (a reset column only then).
  bool steps = false;
  // The output's quantities (--columns): empty for those of `units` (CSV, JSON) or the
  // card-sized set (text).
  std::vector<OutputColumn> columns = {};
  int digits = 0;  // significant digits; 0: shortest round trip (CSV, JSON), the screen's (text)
  // The atmosphere; with isa, CSV and JSON rows of the units' quantities add the 1976 properties.
  ModelChoice model = {};
};

// A table's header names options without dashes in any case, each with an optional unit in
// brackets ("HC [ft]"); a name without a unit that is no option is a column passed through
// unchanged (a point id, a note). Records whose first cell starts with "#" are comments.
TableOutcome RunTable(BlockReader& in, std::FILE* out, const TableSettings& settings);
