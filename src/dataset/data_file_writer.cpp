// Save: the data file writer.
#include "common/file_exists.h"
#include "common/number_format.h"
#include "common/text_files.h"
#include "dataset/data_files.h"
#include "dataset/dialog_answers.h"
#include "dataset/fitter_formats.h"

namespace {

constexpr char kTitleLine[] =
    "  I         X                F(X)              F(X) CALC             RESID";

void Line(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

// The overwrite question's answer: 'O', 'A', or 0 for Enter and Esc (leave the file alone).
int AskOverWrite(Console& c, const std::string& name) {
  c.Beep();
  c.Write("File = " + name + " already exists: OverWrite, Append, C/R?");
  for (;;) {
    // An extended key is read whole: its scan code (End is 79, "O") must not answer.
    const int key = UpperKey(ReadAnswerKey(c));
    if (key == key::kEnter || key == key::kEsc) return 0;
    if (key == 'O' || key == 'A') {
      c.WriteLn(std::string(1, static_cast<char>(key)));
      return key;
    }
    c.Beep();
  }
}

}  // namespace

std::string FormatDataFile(const DataSet& d) {
  std::string text;
  Line(text, IntField(d.PointCount, 3) + " = Total number of data points");
  Line(text, kTitleLine);
  for (int i = 1; i <= d.PointCount && i <= MaxPoints; ++i) {
    std::string line = IntField(i, 3) + " " + Sci(d.XValues[i]) + " " + Sci(d.FValues[i]);
    if (d.HasFit) {
      line += " " + Sci(d.CalculatedValues[i] * d.Favg) + " " + Sci(d.Residuals[i] * d.Favg);
    }
    Line(text, line);
  }
  if (!d.HasFit) return text;
  Line(text, "");
  Line(text, "Coefficient                Errors");
  for (int k = 1; k <= d.CoefficientCount && k <= MaxCoefficients; ++k) {
    std::string line =
        "A" + IntField(k) + Sci(d.Coefficients[k]) + " " + Sci(d.CoefficientErrors[k]);
    if (k == 1) line += " Constant term";
    Line(text, line);
  }
  Line(text, "");
  Line(text, "Fn(Xn) = A1 + A2*Xn + A3*Xn*Xn + A4*Xn*Xn*Xn + . . .");
  Line(text, "");
  Line(text, "Where Xn   = X/Xavg      and Xavg = " + Sci(d.Xavg));
  Line(text, "Where F(X) = Fn(Xn)*Favg and Favg = " + Sci(d.Favg));
  Line(text, "");
  Line(text,
       "Correlation coefficient is" + FixedField(d.CorrelationCoefficient, 8, 5, kFitterRange));
  return text;
}

void WriteDataFile(Console& c, const DataSet& data) {
  c.ClrScr();
  c.Write("Enter filename (d:xxxxxxxx.xxx) ");
  std::string typed = c.ReadLine();
  if (typed.empty()) return;
  DataFileName = WithDataExtension(typed);
  const std::string& name = DataFileName;
  const std::string host = HostFileName(name);

  std::string error;
  if (HasWildcard(name)) {
    // On the host "*" and "?" are ordinary characters; a file of that name would only confuse
    // every later search, and FileExists could never warn before overwriting it.
    error = "a file name must not hold \"*\" or \"?\"";
  } else {
    SaveMode mode = SaveMode::kCreate;
    if (FileExists(host)) {
      int answer = AskOverWrite(c, name);
      if (answer == 0) return;
      mode = answer == 'O' ? SaveMode::kOverWrite : SaveMode::kAppend;
    }
    if (SaveTextFile(host, FormatDataFile(data), mode, error)) {
      c.WriteLn();
      c.WriteLn("Data saved in file: " + name);
      return;
    }
  }
  c.WriteLn();
  c.Beep();
  c.WriteLn("ERROR: Data NOT saved in file: " + name + " (" + error + ")");
}
