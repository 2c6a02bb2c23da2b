// The calculator's screens.
#include "atmosphere/calculator_screen.h"

#include "atmosphere/exit_report.h"
#include "atmosphere/screen_rows.h"
#include "console/notice_frame.h"

namespace {

// Rows 3-5, 7, 9-10, 12-16 and 18-21; "" marks the blank rows between the groups.
constexpr const char* kNotice[] = {
    "BAROMIX - STANDARD ATMOSPHERE AND AIR-DATA CALCULATOR",
    "Shows every air-data quantity of one flight condition on one screen: pressure",
    "and density altitude, airspeeds, pressures, temperatures, ratios and Mach.",
    "",
    "The model is a two-layer standard atmosphere (troposphere and stratosphere).",
    "",
    "Press the letter of a quantity, answer its unit question with one key, type",
    "the new value and press Enter: every other quantity is recomputed from it.",
    "",
    "Units: altitudes in feet; speeds in ft/sec or knots (1 knot = 1.6878 ft/sec);",
    "pressures in lb/ft**2, lb/in**2 or inches of mercury; temperatures in deg C,",
    "deg F or kelvin; density in slug/ft**3. Z restores the standard day at sea",
    "level; R finds the pressure altitude from equivalent airspeed and Mach number.",
    "A value the model cannot take is refused with a bell: type another one.",
    "",
    "Q, Enter or Esc at the command prompt ends the program, Ctrl-C at any time.",
    "To report a fault to the maintainers of the Baromix project, give the version",
    "number (shown on the top row) and the values you typed before it happened.",
    "Keep the figures you need: nothing is stored when the program ends.",
};

}  // namespace

void ShowNotice(Console& c) {
  // The end-of-run report is installed first, before anything else is drawn or any key is waited
  // for.
  InstallExitReport(c);
  c.ClearWindow();
  // The frame draws kNotice's lines, including the empty strings that separate its groups.
  WriteNoticeFrame(c, kNotice);
  // The prompt is written below the frame.
  c.MoveCursor(1, 24);
  c.WriteLn("HIT ANY KEY TO CONTINUE");
  c.WaitForKey();
}

void ShowScreen(Console& c, const AtmosphereState& state) {
  c.ClearWindow();
  // Each row is written with its own line end, starting at the top of the window just cleared.
  for (const std::string& row : ScreenRows(state)) c.WriteLn(row);
}
