// PC key codes of the keys libtermkey decodes.
#pragma once

#include <termkey.h>

#include <optional>
#include <vector>

// Appends the PC codes of `k` (none for keys the PC keyboard has no code for). Ctrl-C gives
// key::kCtrlBreak; Backspace, DEL and Ctrl-H give 8; Home/Find and End/Select give the
// Home and End scan codes; Alt+key (Esc followed quickly by a key) gives Esc and the key.
void AppendPcCodes(TermKey* tk, const TermKeyKey& k, std::vector<int>& codes);
// The key::MouseCode of a mouse report the decoder read (libtermkey's TERMKEY_TYPE_MOUSE, from
// the SGR or the older X10 form): the left button's press and release and the wheel, on the
// 80 x 25 screen. Nothing for other buttons, drags and events beyond the screen.
std::optional<int> MouseCodeOf(TermKey* tk, const TermKeyKey& k);
