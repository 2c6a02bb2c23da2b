// File names on the host: the existence test that Help, Save and FileInput share, the host's
// spelling of a name typed at the console, and the look-up of names the program supplies.
#pragma once

#include <string>
#include <string_view>

// True when `name` holds neither "?" nor "*" and names an entry that is not a directory
// (symbolic links followed). The name is matched exactly, case included, as the host does.
bool FileExists(std::string_view name);

// True when `name` holds a wildcard, "?" or "*".
bool HasWildcard(std::string_view name);

// A name typed at the console (code page 437) as the host spells it (UTF-8).
std::string HostFileName(std::string_view typed);

// The path of the entry in `folder` ("" for the current directory) whose name equals `name`
// without regard to ASCII case and that is not a directory; "" when there is none. An exact
// match is preferred; otherwise the first such name in byte order, so the choice is stable.
std::string FindFileIgnoringCase(const std::string& folder, std::string_view name);
