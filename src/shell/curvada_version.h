// The curve fitter's version, written here only: the menu screen, the fault report and
// --version show it, and the build's project version is read from this line.
#pragma once

inline constexpr char kCurvadaVersion[] = "2.17";
