#include "numerics/smoothing.h"

void MovingAverageSmooth(Console&, int, PointArray&) {}
