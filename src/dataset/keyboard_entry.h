// KbdInput: points typed at the keyboard, in automatic or manual sequence.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

void EnterPoints(Console& console, DataSet& data);
