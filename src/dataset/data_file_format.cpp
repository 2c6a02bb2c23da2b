// The data file format: every function here works on text and records only, so that any
// front end (and the fuzz targets) can call it without a screen.
#include "dataset/data_file_format.h"

#include <optional>

#include "dataset/fitter_formats.h"
#include "numbers/number_format.h"
#include "numbers/number_reading.h"
#include "text/cp437.h"
#include "text/message_text.h"

namespace {

// The column titles written above the points; a fitted file fills all five columns, an unfitted
// one only the first three.
constexpr char kTitleLine[] =
    "  I         X                F(X)              F(X) CALC             RESID";
// A token as a message quotes it: cut to this many characters so the message stays one line.
constexpr size_t kShownTokenLength = 12;

// Every written line ends in CR LF, including the blank ones.
void Line(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

std::string AtLine(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// The first `count` characters of file text, as UTF-8.
std::string FirstCharacters(std::string_view bytes, size_t count) {
  // At most four bytes per wanted character are decoded, which bounds the work on a long line
  // before the result is cut to `count` characters.
  std::u32string text = DecodeFileText(bytes.substr(0, 4 * count));
  if (text.size() > count) text.resize(count);
  return ToUtf8(text);
}

// Reads the first data set. Every read is checked against the end of a cut text before its
// result is used: a token that ends where the text was cut may be a number cut short.
class Reader {
 public:
  // A cut text that holds kEndOfFileChar is read as whole, so touching its end never reports it as
  // too large.
  Reader(std::string_view text, bool cut)
      : scan_(text), cut_(cut && text.find(kEndOfFileChar) == std::string_view::npos) {}

  // Reads the count, skips the rest of its line, keeps the next line as the header, then reads
  // "number X F(X)" lines until one numbered PointCount. For a count of 3 with lines numbered 1,
  // 3, the read stops at 3.
  DataFileContents Read() {
    DataFileContents out;
    std::optional<int16_t> count = scan_.ReadInteger();
    if (Cut()) return TooLarge(out);
    if (AtEnd()) return Fail(out, AtLine(scan_.LineNumber(), "no number of points"));
    // A token that is no integer yields no count and is refused here, quoted and shortened.
    if (!count || *count < 0 || *count > MaxPoints)
      return Fail(out, AtLine(scan_.LineNumber(), "number of points " +
                                                      Quoted(scan_.LastToken(), kShownTokenLength) +
                                                      " is not 0 to 300"));
    out.PointCount = *count;
    scan_.SkipLine();
    if (Cut()) return TooLarge(out);
    out.HeaderLine = FirstCharacters(scan_.ReadLine(), kHeaderLineLength);
    if (Cut()) return TooLarge(out);
    // With no points the header line ends the read.
    if (out.PointCount == 0) return out;
    for (;;) {
      std::optional<int16_t> number = scan_.ReadInteger();
      if (Cut()) return TooLarge(out);
      if (AtEnd()) return EndsEarly(out);
      if (!number || *number < 1 || *number > MaxPoints)
        return Fail(out, AtLine(scan_.LineNumber(),
                                "point number " + Quoted(scan_.LastToken(), kShownTokenLength) +
                                    " is not 1 to 300"));
      std::optional<Real> x = ReadValue(out);
      if (!x) return out;
      std::optional<Real> f = ReadValue(out);
      if (!f) return out;
      scan_.SkipLine();
      out.lines.push_back({*number, *x, *f});
      // The read ends on the number, not on a count of lines, so duplicates and gaps pass;
      // UnnamedPoints counts the gaps.
      if (*number == out.PointCount) return out;
    }
  }

 private:
  // An empty last token means the scanner found nothing more to read.
  bool AtEnd() const { return scan_.LastToken().empty(); }
  bool Cut() const { return cut_ && scan_.TouchedEnd(); }

  DataFileContents& Fail(DataFileContents& out, std::string what) {
    out.error = std::move(what);
    return out;
  }

  DataFileContents& TooLarge(DataFileContents& out) {
    out.too_large = true;
    return Fail(out, "the file is too large to read");
  }

  DataFileContents& EndsEarly(DataFileContents& out) {
    return Fail(out, AtLine(scan_.LineNumber(),
                            "the file ends before point " + std::to_string(out.PointCount)));
  }

  // On failure the refusal is already stored in `out`, so callers only return `out`.
  std::optional<Real> ReadValue(DataFileContents& out) {
    std::optional<Real> value = scan_.ReadReal(kFitterRange);
    if (Cut()) {
      TooLarge(out);
      return std::nullopt;
    }
    if (AtEnd()) {
      EndsEarly(out);
      return std::nullopt;
    }
    // A zero whose token does not name zero came from a magnitude below kFitterRange's least and
    // is counted.
    if (value && *value == 0 && !NamesZero(scan_.LastToken())) ++out.values_read_as_zero;
    if (!value) {
      const std::string_view token = scan_.LastToken();
      Fail(out, AtLine(scan_.LineNumber(),
                       Quoted(token, kShownTokenLength) +
                           (HasRealSyntax(token) ? " is out of range" : " is not a number")));
    }
    return value;
  }

  TextScanner scan_;
  const bool cut_;
};

}  // namespace

// Any dot, even in a directory name, keeps the name as given: "run" becomes "run.dat", "run.txt"
// stays.
std::string WithDataExtension(std::string name) {
  if (name.find('.') == std::string::npos) name += ".dat";
  return name;
}

std::string FormatDataFile(const DataSet& d) {
  std::string text;
  Line(text, IntField(d.PointCount, 3) + " = Total number of data points");
  Line(text, kTitleLine);
  // Points are written from 1, and never past MaxPoints even if PointCount is larger.
  for (int i = 1; i <= d.PointCount && i <= MaxPoints; ++i) {
    std::string line = IntField(i, 3) + " " + Sci(d.XValues[i]) + " " + Sci(d.FValues[i]);
    if (d.HasFit) {
      // Calculated values and residuals are kept divided by Favg and are multiplied back for the
      // file.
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

DataFileContents ParseDataFile(std::string_view text, bool cut) {
  return Reader(text, cut).Read();
}

int UnnamedPoints(const DataFileContents& contents) {
  Slots<bool, MaxPoints> named;
  int count = 0;
  for (const DataFileLine& line : contents.lines) {
    if (line.number > contents.PointCount || named[line.number]) continue;
    named[line.number] = true;
    ++count;
  }
  return contents.PointCount - count;
}

void StoreDataFile(const DataFileContents& contents, DataSet& data) {
  // A later line with the same number overwrites an earlier one; points never named keep whatever
  // `data` held.
  for (const DataFileLine& line : contents.lines) {
    data.XValues[line.number] = line.x;
    data.FValues[line.number] = line.f;
  }
  data.PointCount = contents.PointCount;
  data.HeaderLine = contents.HeaderLine;
  data.HasData = true;
}
