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
