// The altimeter setting's units: the ones altimeters are set in (hPa, mb, inHg) and any other
// pressure unit written out; a bare number is told apart by its size, since 35 inHg is 1185
// hPa and no sea-level pressure is as low as 800 hPa.
#include "atmosphere/qnh_option.h"

#include "airdata/quantity_units.h"
#include "atmosphere/calculator_options.h"
#include "atmosphere/get_number.h"

Outcome<Real> ReadQnh(std::string_view text) {
  const ValueText value = SplitValue(text);
  const std::optional<Real> number = ParseEntryNumber(value.number);
  if (!number) return Refusal{"", "", "not a number"};
  std::string_view unit = value.unit;
  if (unit.empty()) {
    if (*number > 800) {
      unit = "hPa";
    } else if (*number > 0 && *number < 35) {
      unit = "inHg";
    } else {
      return Refusal{"", "", "a bare number is hPa above 800 or inHg below 35"};
    }
  }
  const Unit* found = FindUnit(Dimension::kPressure, unit);
  if (found == nullptr) {
    return Refusal{"", "",
                   "unknown unit \"" + std::string(unit) + "\" (hPa, mb, inHg, " +
                       std::string(UnitList(Dimension::kPressure)) + ")"};
  }
  const Real psf = found->to_internal(*number);
  if (!(psf > 0)) return Refusal{"", "", "must be more than 0"};
  return psf;
}

Outcome<Real> ReadElevation(std::string_view text) {
  const Outcome<Real> feet = ReadOptionValue(*FindCalculatorOption("hc"), text);
  if (!feet) return feet.refusal();
  return *feet;
}
