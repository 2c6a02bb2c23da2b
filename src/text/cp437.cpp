// Code page 437, both ways, and the UTF-8 decoding of file text.
#include "text/cp437.h"

#include <array>

namespace {

// Code page 437 with the PC's glyphs for the control codes.
constexpr std::array<char32_t, 256> kCp437 = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// An inclusive range of code points.
struct Range {
  char32_t first, last;
};

// Characters that take no cell (combining marks, zero-width and format characters), and the C1
// control codes, which a terminal would obey (U+009B starts a control sequence) instead of
// showing.
constexpr Range kZeroWidth[] = {
    {0x0080, 0x009F}, {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},   {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F}, {0x20D0, 0x20FF},   {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE0FFF},
};

// Characters that take two cells (East Asian wide and full-width, emoji).
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x2E80, 0x303E},
    {0x3041, 0x33FF}, {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

// A linear scan; the ranges need no order, since any match returns true.
template <size_t N>
bool InRanges(char32_t ch, const Range (&ranges)[N]) {
  for (const Range& r : ranges) {
    if (ch >= r.first && ch <= r.last) return true;
  }
  return false;
}

}  // namespace

// The length comes from the lead byte's high bits: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx
// 4, and any other byte (a continuation byte, or 0xF8 and above) gives 0. s[i] is read unchecked,
// so `i` must be below s.size().
int Utf8SequenceAt(std::string_view s, size_t i, char32_t& ch) {
  unsigned char b = s[i];
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the text counts as invalid.
  if (len == 0 || i + len > s.size()) return 0;
  // Keeps the lead byte's payload bits, and each continuation byte shifts in six more. Example: C3
  // A9 gives 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
  ch = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
  for (int k = 1; k < len; ++k) {
    unsigned char c = s[i + k];
    if ((c >> 6) != 2) return 0;
    ch = (ch << 6) | (c & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below kMin[2] = 0x80), values past U+10FFFF and
  // UTF-16 surrogates, so each accepted sequence is the one shortest encoding of its character;
  // kMin[1] is 0, so a single byte always passes.
  static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < kMin[len] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return len;
}

// An invalid byte counts as one, so a caller stepping by this always moves forward.
size_t CharacterLength(std::string_view bytes, size_t i) {
  char32_t ch;
  const int len = Utf8SequenceAt(bytes, i, ch);
  return len == 0 ? 1 : static_cast<size_t>(len);
}

char32_t Cp437ToUnicode(unsigned char code) {
  return kCp437[code];
}

// Printable ASCII answers directly; anything else is searched from code 1, 255 comparisons at
// worst. A raw control such as 5 is not in the table (it holds glyphs), so it gives -1, while
// U+263A gives 1.
int UnicodeToCp437(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<int>(ch);
  for (int code = 1; code < 256; ++code) {
    if (kCp437[code] == ch) return code;
  }
  return -1;
}

// Bytes below 128 keep their values, so controls stay controls here, unlike Cp437ToUnicode, which
// gives their glyphs; only 128..255 go through the table, e.g. 219 becomes U+2588.
std::u32string Cp437Text(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (unsigned char b : bytes) text.push_back(b < 128 ? b : kCp437[b]);
  return text;
}

bool IsSingleCell(char32_t ch) {
  return !InRanges(ch, kZeroWidth) && !InRanges(ch, kWide);
}

// Each valid UTF-8 sequence becomes its character, and each byte that starts none becomes its code
// page 437 character, with decoding going on at the next byte, so a stray byte in UTF-8 text
// changes only itself. A byte below 0x80 always decodes as valid, so the fallback only ever sees
// 0x80..0xFF.
std::u32string DecodeFileText(std::string_view bytes) {
  std::u32string text;
  for (size_t i = 0; i < bytes.size();) {
    char32_t ch;
    int len = Utf8SequenceAt(bytes, i, ch);
    if (len == 0) {
      text.push_back(kCp437[static_cast<unsigned char>(bytes[i])]);
      ++i;
      continue;
    }
    // Controls lie in neither range, so they pass through unchanged; wide and zero-width
    // characters become "?".
    text.push_back(IsSingleCell(ch) ? ch : U'?');
    i += len;
  }
  return text;
}

// Chooses the form by the thresholds 0x80, 0x800 and 0x10000, with no range check; it writes only
// into `out` and calls nothing. Example: U+2588 gives E2 96 88.
size_t EncodeUtf8(char32_t ch, char out[4]) {
  if (ch < 0x80) {
    out[0] = static_cast<char>(ch);
    return 1;
  }
  if (ch < 0x800) {
    out[0] = static_cast<char>(0xC0 | (ch >> 6));
    out[1] = static_cast<char>(0x80 | (ch & 0x3F));
    return 2;
  }
  if (ch < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (ch >> 12));
    out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (ch & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (ch >> 18));
  out[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (ch & 0x3F));
  return 4;
}

// The string takes only the bytes EncodeUtf8 wrote.
std::string ToUtf8(char32_t ch) {
  char out[4];
  return std::string(out, EncodeUtf8(ch, out));
}

std::string ToUtf8(std::u32string_view text) {
  std::string s;
  for (char32_t ch : text) s += ToUtf8(ch);
  return s;
}
