// Save and FileInput: the dialogs that write and read data files (the format itself is in
// data_file_format.h).
#pragma once

#include <string>

#include "console/console.h"
#include "dataset/column_file.h"
#include "dataset/data_file_format.h"
#include "dataset/data_set.h"

// The name typed at the last Save or FileInput, as typed (code page 437), ".dat" rule applied.
extern std::string DataFileName;

// The Save command.
void WriteDataFile(Console& console, const DataSet& data);
// The FileInput command, meant for a fresh data set: a file read whole is stored in `data`
// and sets HasData (also when it declares 0 points); any other way out leaves `data` alone.
void ReadDataFile(Console& console, DataSet& data);
// FileInput of the file named on the command line (`name` as the host gives it, ".dat" rule
// applied): no question and no listing, and one line of result ("N points read from NAME", a
// refusal or a caution). A column file's X and F(X) are the columns `columns` names (--x,
// --y), by default as F chooses them; a data file with columns named is refused, as it has none
// to choose. A refused file leaves `data` alone.
void ReadStartFile(Console& console, DataSet& data, const std::string& name,
                   const ColumnChoice& columns = {});
