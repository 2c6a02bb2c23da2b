/*
 * Defines EditPoints, whose body leaves console and data untouched.
 */
#include "dataset/data_editor.h"

void EditPoints(Console&, DataSet&) {}
