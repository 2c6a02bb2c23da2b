// The 1976 model's own properties beside the calculator's quantities (--model isa): text lines
// with each value in both unit systems, CSV columns and JSON members in the units chosen.
#pragma once

#include <string>

#include "airdata/standard_atmosphere_1976.h"
#include "atmosphere/calculator_report.h"

// One line a property: "Geometric Altitude (Z)       =  6.56168E+04 ft    2.00000E+04 m".
void AppendIsaText(std::string& out, const Isa1976Point& point);
// ",Z[ft],...", and the values, each with its leading comma.
void AppendIsaCsvHeader(std::string& out, UnitSystem units);
void AppendIsaCsvValues(std::string& out, const Isa1976Point& point, UnitSystem units);
// ", \"isa\": {...}" (and "isa_si" with si or both): members after the calculator's.
void AppendIsaJsonMembers(std::string& out, const Isa1976Point& point, UnitSystem units,
                          int indent);
