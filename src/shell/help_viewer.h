// Where the Help command looks for its file.
//
// The names the program supplies ("CURVADA.HLP", and "Curvada.HLP" after an empty answer)
// are looked for without regard to case in the current directory, beside the program (where
// the build puts the help file) and in the installed data folder, in that order. A name the
// user typed is taken exactly as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// True for the names the program supplies ("CURVADA.HLP", "Curvada.HLP"): those are looked up
// in the help folders without regard to case; a typed name is used exactly as typed.
bool IsProgramHelpName(std::string_view name);

// The folders searched for a supplied name; "" is the current directory.
std::vector<std::string> HelpFolders();
// Replaces the folders searched (tests); an empty list restores the standard ones.
void SetHelpFolders(std::vector<std::string> folders);

// The path of the help file `name` (a supplied name) in the first folder that holds it, or "".
std::string FindHelpFile(std::string_view name, const std::vector<std::string>& folders);
