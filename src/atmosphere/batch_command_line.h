// baromix's command line: with no argument the interactive calculator runs; --help and
// --version print a text; any other option computes without a screen. Results go to `out`,
// messages to `err`, one line each; the status is 0, 1 for a refused value or table, 2 for
// a usage error.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The status of a run without a screen, or nullopt when the calculator is to start on the
// terminal (no arguments). `in` is the table's standard input.
std::optional<int> RunCommandLine(int argc, const char* const* argv, std::FILE* in, std::FILE* out,
                                  std::FILE* err);

// The --help text.
std::string BaromixHelp();
