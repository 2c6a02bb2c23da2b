// The curve fitter's name and version, written here only: the menu screen, the fault report and
// --version show them, and the build's project version is read from this line.
#pragma once

inline constexpr char kCurvadaVersion[] = "2.17";

// The name the program gives itself in its messages: the build's, so that curvada87 is told
// apart from curvada.
#ifdef CURVADA87
inline constexpr char kProgramName[] = "curvada87";
#else
inline constexpr char kProgramName[] = "curvada";
#endif
