// The input options: a separator is named by its character or as "tab" or "space"; a decimal
// comma cannot go with the comma as separator.
#include "fitcli/input_options.h"

#include <CLI/CLI.hpp>

#include "numbers/number_reading.h"
#include "text/message_text.h"

// The values are only stored here as text. ReadInputOptions reads and checks them after parsing.
void AddInputOptions(CLI::App& app, InputOptionText& text) {
  app.add_option("--skip", text.skip, "skip the first N lines of the file before anything else");
  app.add_option("--separator", text.separator,
                 "the column separator: , ; tab or space (default: guessed from the first "
                 "data line)");
  app.add_option("--missing", text.missing,
                 "refuse (default): a row with text or an empty cell in a used column refuses "
                 "the file; skip: such rows are left out and counted");
  app.add_flag("--decimal-comma", text.decimal_comma,
               "numbers have a decimal comma (1,5), columns are separated by ; tabs or blanks");
}

// Each option is read only when given, so `choice` keeps its defaults otherwise. --separator is
// read before --decimal-comma, so the comma clash below can see the chosen separator.
Outcome<> ReadInputOptions(const InputOptionText& text, ColumnChoice& choice) {
  if (!text.skip.empty()) {
    std::optional<int16_t> n = ParseInteger(text.skip);
    // The int16_t result bounds the count at 32767. Text beginning with '$' is refused whatever
    // ParseInteger makes of it, and so is a negative count.
    if (!n || text.skip[0] == '$' || *n < 0)
      return Refusal{"--skip", "", Quoted(text.skip) + " is not a count of lines (0 to 32767)"};
    choice.skip = *n;
  }
  if (!text.separator.empty()) {
    const std::string& s = text.separator;
    // The characters themselves are taken as they stand, as are the names "tab" and "space".
    if (s == "," || s == ";")
      choice.separator = s[0];
    else if (s == "tab" || s == "\t")
      choice.separator = '\t';
    else if (s == "space" || s == " ")
      choice.separator = ' ';
    else
      return Refusal{"--separator", "", Quoted(s) + " is not , ; tab or space"};
  }
  if (!text.missing.empty()) {
    if (text.missing != "skip" && text.missing != "refuse")
      return Refusal{"--missing", "", Quoted(text.missing) + " is not refuse or skip"};
    // Only "skip" or "refuse" get this far, so anything that is not "skip" means refuse.
    choice.skip_missing = text.missing == "skip";
  }
  if (text.decimal_comma) {
    // Otherwise "1,5" could not tell a decimal mark from a column break.
    if (choice.separator == ',')
      return Refusal{"--decimal-comma", "", "the comma cannot be the separator as well"};
    choice.mark = DecimalMark::kComma;
  }
  return Accepted();
}
