// The data file format, written and read as text: no console, no file and no keyboard here.
//
// A data file is text with CR LF line ends: the point count, a title line, one line per point
// (number, X, F(X) and, after a fit, F(X) CALC and RESID), then while a fit is held the fit
// block. Readers take only the first data set of a file; Append may have put more after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/data_set.h"

// A name without "." gets ".dat"; a name with a "." anywhere is used as typed.
std::string WithDataExtension(std::string name);

// The data file of `data`: the points, and the fit block while HasFit is true.
std::string FormatDataFile(const DataSet& data);

// One data line as read: point number, X and F(X).
struct DataFileLine {
  int16_t number;
  Real x;
  Real f;
};

// What the first data set of a file holds. `error` is empty for a file read whole; otherwise
// it says which line of the file broke the format and how, and `lines` holds the lines read
// before it.
struct DataFileContents {
  int16_t PointCount = 0;
  std::string HeaderLine;           // the first 60 characters of the title line, UTF-8
  std::vector<DataFileLine> lines;  // in file order
  std::string error;                // one line, UTF-8, "" when the file was read whole
  // The text stopped at a size limit before the first data set was whole (`error` says so
  // too): nothing of it may be taken, as its last number may be cut short.
  bool too_large = false;
  // Values of the lines read that were not zero but below the range's smallest magnitude, and
  // so read as 0.
  int values_read_as_zero = 0;
};

// Reads the text of a data file. Stops after the line numbered PointCount. `cut` says that
// the text is only the start of a longer file: a read that runs into its end refuses the
// file as too large instead of taking a cut token.
DataFileContents ParseDataFile(std::string_view text, bool cut = false);

// The slots 1..PointCount that no line of a file read whole names (a line repeated fills no
// other slot); they read as X = 0, F(X) = 0.
int UnnamedPoints(const DataFileContents& contents);

// Puts a file read whole into `data`: each point into the slot of its number, PointCount,
// HeaderLine, HasData. Slots no line names keep their values (0 in a fresh data set).
void StoreDataFile(const DataFileContents& contents, DataSet& data);
