// Save and FileInput: the data file writer and reader, and the data file format they share.
//
// A data file is text with CR LF line ends: the point count, a title line, one line per point
// (number, X, F(X) and, after a fit, F(X) CALC and RESID), then while a fit is held the fit
// block. Readers take only the first data set of a file; Append may have put more after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "dataset/data_set.h"

// The name typed at the last Save or FileInput, as typed (code page 437), ".dat" rule applied.
extern std::string DataFileName;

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
};

// Reads the text of a data file. Stops after the line numbered PointCount.
DataFileContents ParseDataFile(std::string_view text);

// Puts a file read whole into `data`: each point into the slot of its number, PointCount,
// HeaderLine, HasData. Slots no line names keep their values (ClearPoints made them 0).
void StoreDataFile(const DataFileContents& contents, DataSet& data);

// The Save command.
void WriteDataFile(Console& console, const DataSet& data);
// The FileInput command.
void ReadDataFile(Console& console, DataSet& data);
