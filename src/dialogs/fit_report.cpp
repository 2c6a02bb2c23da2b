// The fit report on the screen (with its question and pauses) and on the printer.
#include "dialogs/fit_report.h"

#include "dataset/fit_report_text.h"
#include "dialogs/dialog_answers.h"
#include "numbers/number_format.h"

namespace {

constexpr char kLightShade = static_cast<char>(176);

}  // namespace

void ShowFitReport(Console& c, const DataSet& data) {
  const std::string bar(64, kLightShade);
  c.ClearWindow();
  c.WriteLn(bar);
  c.WriteLn();
  for (const std::string& line : FitReportNote()) c.WriteLn(line);
  c.WriteLn();
  c.WriteLn(bar);
  c.Write("Display original and calculated data? (Y/N=CR)");
  // Any answer other than Y, including Enter, skips the table.
  const int answer = UpperKey(ReadAnswerKey(c));
  c.ClearWindow();
  if (answer == 'Y') {
    c.WriteLn(FitTableHeading());
    for (int i = 1; i <= data.PointCount; ++i) {
      // The table pauses before rows 21, 42 and so on. Unlike PointListing, the key read here
      // cannot stop the table early.
      if (i % 21 == 0) {
        c.Write("HIT RETURN FOR MORE");
        ReadAnswerKey(c);
        // The cursor returns to column 1, so the next row is written over the pause prompt.
        c.MoveCursor(1, c.RowInWindow());
      }
      c.WriteLn(PointColumnsOf(data, i, "") + FitColumnsOf(data, i, ""));
    }
    c.WriteLn();
  }
  // The coefficient block is written whether or not the table was shown.
  for (const std::string& line : CoefficientBlock(data)) c.WriteLn(line);
}

Outcome<> PrintFitReport(const DataSet& data, Printer& printer) {
  // Print's outcome is returned as it is, refusal included.
  return printer.Print(FitReportJob(data));
}
