// Running a full-screen program on the terminal and ending it so that the user keeps what the
// screen said: the end-of-run procedures after a halt (they are the program's own goodbye),
// none after SIGTERM, SIGHUP or the end of input (nobody is there to read them), and the
// terminal given back in every case with the last screen's text left on the main screen.
#pragma once

#include <functional>

#include "runtime/program_end.h"
#include "terminal/terminal.h"
#include "text/text_screen.h"

// Runs `body` (which ends only by ending the program) and returns the process status.
// `on_abnormal_end` runs first when the program ends by a signal or the end of input.
int RunOnTerminal(Terminal& terminal, const TextScreen& screen, const std::function<void()>& body,
                  const std::function<void()>& on_abnormal_end = {});
