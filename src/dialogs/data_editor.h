// Edit: view, insert, delete and modify points.
#pragma once

#include "console/console.h"
#include "dataset/data_set.h"

inline constexpr char kEditorNoData[] = "No data available use KbdInput or FileInput";
// Written above the Insert question while the data set holds MaxPoints points.
inline constexpr char kDataSetFull[] = "The data set is full (300 points): enter 0 to stop";

// The points on a cleared screen, one a row, pausing before every 21st point; Esc at a pause
// ends the listing after that point's row.
void PointListing(Console& console, const DataSet& data);

// Lists the points, then runs the View, Insert, Delete and Modify dialogs until Enter, Esc
// or Q. Keeps PointCount and HasData current.
void EditPoints(Console& console, DataSet& data);
