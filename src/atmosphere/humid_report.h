// The humid air's own figures beside the calculator's (with --dewpoint or --rh): vapour
// pressure, virtual temperature, dewpoint and relative humidity.
#pragma once

#include <string>

#include "airdata/humid_air.h"
#include "atmosphere/calculator_report.h"

// Text lines in the SI report's layout: "Vapour Pressure (e)         =  2337.000 Pa".
void AppendHumidText(std::string& out, const HumidAir& air);
// ",e[Pa],Tv[K],Dewpoint[K],RH[%]" and the values, each with its leading comma.
void AppendHumidCsvHeader(std::string& out);
void AppendHumidCsvValues(std::string& out, const HumidAir& air);
// ",\n  \"humid\": {...}" (one line when indent < 0).
void AppendHumidJsonMembers(std::string& out, const HumidAir& air, int indent);
// The same of dry air at static temperature `kelvin` (a dry row of a table with humid ones):
// e and RH 0, Tv the static temperature, no dewpoint (an empty cell, null in JSON).
void AppendDryCsvValues(std::string& out, double kelvin);
void AppendDryJsonMembers(std::string& out, double kelvin, int indent);
