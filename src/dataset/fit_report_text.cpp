// The fit report's text, line by line, as the screen and the printer show it: pure, so that
// curvada-fit writes the very same coefficient block.
#include "dataset/fit_report_text.h"

#include "dataset/fitter_formats.h"
#include "numbers/number_format.h"

namespace {

// Written as its own CR LF line after the coefficient block, so the printer ejects the page.
constexpr char kFormFeed = 12;
constexpr char kPrinterLineEnd[] = "\r\n";

}  // namespace

// Point i: the number and its two values.
std::string PointColumnsOf(const DataSet& data, int i, std::string_view separator) {
  // The number goes in a 3-wide field, then X and F(X) in the build's standard Sci field.
  return IntField(i, 3) + std::string(separator) + Sci(data.XValues[i]) + std::string(separator) +
         Sci(data.FValues[i]);
}

// The fitted value and the residual of point i in the data's units.
std::string FitColumnsOf(const DataSet& data, int i, std::string_view separator) {
  // CalculatedValues and Residuals are held in normalised units; multiplying by Favg restores the
  // data's units. A fitted value of 0.5 with Favg 4 shows as 2.
  return std::string(separator) + Sci(data.CalculatedValues[i] * data.Favg) +
         std::string(separator) + Sci(data.Residuals[i] * data.Favg);
}

std::vector<std::string> FitReportNote() {
  return {"NOTE Original X and F(X) data have been normalized to increase",
          "the accuracy of the solution.",
          "",
          "To use the calculated equation Fn(Xn), first divide the input X",
          "by Xavg, plug Xn = X/Xavg into equation to get Fn(Xn), then get",
          "F(X) = Fn(Xn)*Favg"};
}

std::string FitTableHeading() {
  return std::string("  I        X               F(X)             F(X) CALC") + "            RESID";
}

std::vector<std::string> CoefficientBlock(const DataSet& data) {
  // A1 is written apart to carry the "Constant term" note. The loop adds A2 through AK, and
  // nothing when CoefficientCount is 1 or less.
  std::vector<std::string> lines{"Coefficient                Errors"};
  lines.push_back("A1 = " + Sci(data.Coefficients[1]) + " " + Sci(data.CoefficientErrors[1]) +
                  " Constant term");
  for (int k = 2; k <= data.CoefficientCount; ++k) {
    lines.push_back("A" + IntField(k) + " = " + Sci(data.Coefficients[k]) + " " +
                    Sci(data.CoefficientErrors[k]));
  }
  lines.push_back("");
  lines.push_back("Fn(Xn) = A1 + A2*Xn + A3*Xn*Xn + A4*Xn*Xn*Xn + . . .");
  lines.push_back("");
  lines.push_back("Where Xn   = X/Xavg      and Xavg = " + Sci(data.Xavg));
  lines.push_back("Where F(X) = Fn(Xn)*Favg and Favg = " + Sci(data.Favg));
  lines.push_back("");
  // The correlation coefficient goes in a fixed field, 8 wide with 5 decimals, in the build's
  // range.
  lines.push_back("Correlation coefficient is" +
                  FixedField(data.CorrelationCoefficient, 8, 5, kFitterRange));
  return lines;
}

// The job starts with an empty line. Without a fit it ends after the point rows, with no
// coefficient block and no form feed.
std::string FitReportJob(const DataSet& data) {
  std::string job;
  auto line = [&job](std::string_view text) {
    job += text;
    job += kPrinterLineEnd;
  };
  line("");
  for (const std::string& text : FitReportNote()) line(text);
  line("");
  line(FitTableHeading());
  // Each row ends with the fit columns only while HasFit is true.
  for (int i = 1; i <= data.PointCount; ++i) {
    line(PointColumnsOf(data, i, " ") + (data.HasFit ? FitColumnsOf(data, i, " ") : ""));
  }
  if (data.HasFit) {
    line("");
    for (const std::string& text : CoefficientBlock(data)) line(text);
    line(std::string(1, kFormFeed));
  }
  return job;
}
