// PC key codes of the keys libtermkey decodes.
#pragma once

#include <termkey.h>

#include <vector>

// Appends the PC codes of `k` (none for keys the PC keyboard has no code for). Ctrl-C gives
// key::kCtrlBreak; Backspace, DEL and Ctrl-H give 8; Home/Find and End/Select give the
// Home and End scan codes; Alt+key (Esc followed quickly by a key) gives Esc and the key.
void AppendPcCodes(TermKey* tk, const TermKeyKey& k, std::vector<int>& codes);
