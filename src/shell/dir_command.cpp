// The Dir command.
#include "shell/commands.h"

void DirCommand(CurveFitter&) {}
