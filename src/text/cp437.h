// The PC character set and the decoding of text that comes from files.
#pragma once

#include <string>
#include <string_view>

// The Unicode character of a code page 437 code, the control codes 1..31 and 127 included
// (as the PC shows them: 1 is a smiling face, 26 an arrow); 0 is a blank.
char32_t Cp437ToUnicode(unsigned char code);

// The code page 437 code of a Unicode character, or -1 when the set has none.
int UnicodeToCp437(char32_t ch);

// Program text (ASCII, PC codes such as 219 above 127) to Unicode, byte by byte.
std::u32string Cp437Text(std::string_view bytes);

// Text read from a file: UTF-8 where the bytes are valid UTF-8, code page 437 byte by byte
// where they are not. Control codes stay as they are (the screen shows them as PC glyphs); a
// character that does not take exactly one terminal cell becomes "?".
std::u32string DecodeFileText(std::string_view bytes);

// True when a character takes exactly one terminal cell.
bool IsSingleCell(char32_t ch);

std::string ToUtf8(std::u32string_view text);

// The bytes of the character at `i` of host text: a valid UTF-8 sequence, else one byte.
size_t CharacterLength(std::string_view bytes, size_t i);
std::string ToUtf8(char32_t ch);

// The length of the valid UTF-8 sequence that starts at s[i] and its character in `ch`, or 0.
int Utf8SequenceAt(std::string_view s, size_t i, char32_t& ch);
// Writes the UTF-8 bytes of `ch` into `out`; returns how many. Async-signal-safe.
size_t EncodeUtf8(char32_t ch, char out[4]);
