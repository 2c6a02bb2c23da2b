// The frame both programs' notice screens share: a bar of full blocks on rows 1 and 23 and the
// notice's lines from row 3 (at most 19 of them, 78 characters each).
#pragma once

#include <span>

#include "console/console.h"

void WriteNoticeFrame(Console& console, std::span<const char* const> lines);
