// curvada-fit from its arguments to its output: the whole program but for the process.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Runs curvada-fit with `args` (without the program's name). The report goes to `out`, a
// failure's one line to `err` (or, for CSV and JSON, notes on figures left out). Returns the
// exit status: 0 done, 1 input refused or no result, 2 usage error.
int RunCurvadaFit(const std::vector<std::string>& args, std::string& out, std::string& err);

// The same, the report (or the help or version text) handed to `write_out`, which says whether
// it could be written: output files are put in place only after it was, and a run whose report
// cannot be written fails (status 1) and leaves no output file behind. `terminal`, given only
// when standard error is a terminal, takes the progress line (progress_line.h).
int RunCurvadaFit(const std::vector<std::string>& args, std::string& err,
                  const std::function<bool(const std::string&)>& write_out,
                  const std::function<void(std::string_view)>& terminal = {});
