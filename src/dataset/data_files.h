// Save and FileInput: the data file writer and reader.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

void WriteDataFile(Console& console, const DataSet& data);
void ReadDataFile(Console& console, DataSet& data);
