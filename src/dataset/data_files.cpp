#include "dataset/data_files.h"

void WriteDataFile(Console&, const DataSet&) {}
void ReadDataFile(Console&, DataSet&) {}
