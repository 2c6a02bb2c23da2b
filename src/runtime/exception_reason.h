// Exceptions at a batch program's edge: whatever a library or the allocator raises (a bad_alloc
// under a memory limit, a math library's overflow, a length error) becomes a short reason for
// the program's one-line refusal, never an end by std::terminate with a core dump.
#pragma once

#include <string>

// The reason for the exception being handled, in a few words: "not enough memory" for an
// allocation that failed, the exception's own text (rendered safely) otherwise. Call it only
// inside a catch block.
std::string CurrentExceptionReason();
