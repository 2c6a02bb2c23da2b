// curvada-fit from its arguments to its output: the whole program but for the process.
#pragma once

#include <string>
#include <vector>

// Runs curvada-fit with `args` (without the program's name). The report goes to `out`, a
// failure's one line to `err`. Returns the exit status: 0 done, 1 input refused or no result,
// 2 usage error.
int RunCurvadaFit(const std::vector<std::string>& args, std::string& out, std::string& err);
