/*
 * EnterPoints reads no keys; it only sets HasData from whether PointCount is nonzero.
 */
#include "dataset/keyboard_entry.h"

void EnterPoints(Console&, DataSet& data) {
  data.HasData = data.PointCount != 0;
}
