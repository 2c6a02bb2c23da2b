#include "plot/plot_command.h"

void PlotCommand(Console&, Graphics&, const DataSet&, PlotSettings&, bool) {}
