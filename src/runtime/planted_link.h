// Links planted by another user: every file a program writes or appends to passes this rule
// first. A symbolic link that lies in a sticky folder every user may write (such as /tmp) is
// followed only when its owner is the running user or the folder's owner; any other is another
// user's trap (a name that sends our bytes to a file of theirs or ours elsewhere). This is the
// rule the kernel's protected_symlinks applies, kept here because a machine may have it off.
#pragma once

#include <string>

#include "numbers/refusal.h"

// The reason given for such a link, the same for every program.
inline constexpr const char* kPlantedLinkReason = "it is another user's link in a shared folder";

// Refused (the path and kPlantedLinkReason) when `path`, or a link it leads to, is a link the
// rule does not follow; accepted otherwise, also when `path` does not exist.
Outcome<> RefusePlantedLink(const std::string& path);
