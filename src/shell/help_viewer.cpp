// The Help command.
#include "shell/commands.h"

void HelpViewer(CurveFitter&) {}
