// The calculator's version, written here only: its screen, its end-of-run report and
// --version show it.
#pragma once

inline constexpr char kBaromixVersion[] = "1.6";
