// Edit: view, insert, delete and modify points.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

void EditPoints(Console& console, DataSet& data);
