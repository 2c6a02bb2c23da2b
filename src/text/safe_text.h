// Host text made safe for a terminal: every character of the result takes one cell and none is
// a control, so no byte of what is shown can start an escape sequence or move the cursor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The character shown for `ch` on a cell: a C0 control or DEL as the PC's glyph for it; a C1
// control, a wide or a zero-width character as "?"; every other character as it is.
char32_t SafeCharacter(char32_t ch);

// The character shown for the host text's character that starts at `i`, and `i` moved past it:
// valid UTF-8 as SafeCharacter shows it, a byte that is not UTF-8 as its code page 437
// character (itself made safe). Async-signal-safe.
char32_t SafeCharacterAt(std::string_view bytes, size_t& i);

// The safe rendering of host text (a file or folder name, a title, a file's text) as UTF-8.
std::string SafeText(std::string_view bytes);
// The same as the screen's characters.
std::u32string SafeScreenText(std::string_view bytes);

// The safe rendering of the NUL-terminated `bytes` appended at `out` (never beyond `end`, never
// a character cut); returns the new end. Async-signal-safe, for the fault handler.
char* AppendSafeText(char* out, const char* end, const char* bytes);
