// The sequences follow the decoder's own reading (ECMA-48 as terminals send it): ESC or a C1
// byte at the start of a key opens one, a CSI ends at a byte 0x40..0x7F, an SS3 after one
// byte, a control string at BEL, ST (0x9C) or ESC \. A run of ESC bytes is one sequence
// (Alt of Alt of ...), so it too is dropped when it grows too long.
#include "terminal/key_sequence_guard.h"

namespace {

// True for the C1 bytes that open a sequence as ESC and a letter do.
bool OpensSequence(unsigned char b) {
  return b == 0x9B || b == 0x8F || b == 0x90 || b == 0x98 || b == 0x9D || b == 0x9E || b == 0x9F;
}

// True for a whole CSI of the form keys send: numbers of at most six digits separated by
// semicolons and a final byte (for "u", a key by its code, the code is there). Anything else
// (a private marker such as "?", an empty number, an intermediate byte, a control) is a reply
// or noise, and the decoder does not survive some of it.
bool IsKeyCsi(std::string_view csi) {
  const size_t intro = csi[0] == '\x1b' ? 2 : 1;
  const std::string_view params = csi.substr(intro, csi.size() - intro - 1);
  if (csi.back() == 'u' && (params.empty() || params[0] == ';')) return false;
  // No key ends in M: with numbers it is the decoder's other mouse form, whose short variants
  // make it read the bytes after the sequence as a report's.
  if (csi.back() == 'M') return false;
  size_t digits = 0;
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i] >= '0' && params[i] <= '9') {
      if (++digits > 6) return false;
    } else if (params[i] == ';' && digits > 0 && i + 1 < params.size()) {
      digits = 0;
    } else {
      return false;
    }
  }
  return true;
}

// True for a whole SGR mouse report: "<", three numbers separated by semicolons, M or m.
bool IsSgrMouse(std::string_view csi) {
  const size_t intro = csi[0] == '\x1b' ? 2 : 1;
  if (csi.size() < intro + 7 || csi[intro] != '<' || (csi.back() != 'M' && csi.back() != 'm'))
    return false;
  const std::string_view params = csi.substr(intro + 1, csi.size() - intro - 2);
  int numbers = 1;
  size_t digits = 0;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (++digits > 6) return false;
    } else if (c == ';' && digits > 0) {
      digits = 0;
      ++numbers;
    } else {
      return false;
    }
  }
  return numbers == 3 && digits > 0;
}

// True for the start of an old-form mouse report: CSI M with no parameters.
bool IsX10MouseStart(std::string_view csi) {
  return csi == "\x1b[M" || csi == "\x9bM";
}

// How many continuation bytes follow a UTF-8 lead byte (0 for any other byte).
int Utf8Tail(unsigned char b) {
  return b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC0 && b < 0xE0 ? 1 : 0;
}

}  // namespace

void KeySequenceGuard::Feed(std::string_view bytes, std::string& out) {
  for (unsigned char b : bytes) Take(b, out);
}

void KeySequenceGuard::Flush(std::string& out) {
  if (state_ == State::kGround) return;
  // An unfinished control string is no key, except ESC and its letter alone (Alt and P, say);
  // nor is a mouse report cut short.
  if (state_ == State::kMouseBytes) return End(false, out);
  const bool string = state_ == State::kString || state_ == State::kStringEscape;
  End(!string || (held_.size() == 2 && held_[0] == '\x1b'), out);
}

void KeySequenceGuard::Begin(State state, unsigned char b) {
  state_ = state;
  held_.assign(1, static_cast<char>(b));
  dropping_ = false;
  malformed_ = false;
}

void KeySequenceGuard::End(bool pass, std::string& out) {
  if (pass && !dropping_ && !malformed_) out += held_;
  held_.clear();
  dropping_ = false;
  malformed_ = false;
  state_ = State::kGround;
}

void KeySequenceGuard::TakeInGround(unsigned char b, std::string& out) {
  // Inside a UTF-8 character a byte 0x80..0xBF is part of it, never a C1 control.
  if (utf8_tail_ > 0 && (b & 0xC0) == 0x80) {
    --utf8_tail_;
    out += static_cast<char>(b);
    return;
  }
  utf8_tail_ = 0;
  switch (b) {
    case 0x1B:
      return Begin(State::kEscape, b);
    case 0x9B:
      return Begin(State::kCsi, b);
    case 0x8F:
      return Begin(State::kSs3, b);
    case 0x90:
    case 0x98:
    case 0x9D:
    case 0x9E:
    case 0x9F:
      return Begin(State::kString, b);
    default:
      // No UTF-8 character starts with 0xF8..0xFF, but the decoder takes them for the old 5- and
      // 6-byte forms and swallows the bytes after them, a key sequence among them: dropped.
      if (b >= 0xF8) return;
      out += static_cast<char>(b);
      utf8_tail_ = Utf8Tail(b);
  }
}

void KeySequenceGuard::Take(unsigned char b, std::string& out) {
  if (state_ == State::kGround) return TakeInGround(b, out);
  if (state_ == State::kEscape && OpensSequence(b)) {
    // ESC before a C1 introducer is part of that sequence: an Esc sent on alone would join the
    // bytes that follow in the decoder, unguarded.
    End(false, out);
    return TakeInGround(b, out);
  }
  if (!dropping_) {
    held_ += static_cast<char>(b);
    if (held_.size() > kMaxLength) {
      held_.clear();
      dropping_ = true;
    }
  }
  switch (state_) {
    case State::kEscape:
      if (b == 0x1B) return;  // another prefix
      if (b == '[') {
        state_ = State::kCsi;
      } else if (b == 'O') {
        state_ = State::kSs3;
      } else if (b == 'P' || b == 'X' || b == ']' || b == '^' || b == '_') {
        state_ = State::kString;
      } else {
        const bool passed = !dropping_;
        End(true, out);  // Esc (Alt) and a key
        if (passed) utf8_tail_ = Utf8Tail(b);
      }
      return;
    case State::kCsi:
      if (b == '[' && held_.size() == (held_[0] == '\x1b' ? 3u : 2u)) {
        state_ = State::kSs3;  // the Linux console's F1..F5, ESC [ [ A..E: one letter follows
        return;
      }
      if (b >= 0x40 && b <= 0x7F) {  // DEL too, as the decoder ends it
        if (!dropping_ && IsX10MouseStart(held_)) {
          state_ = State::kMouseBytes;
          mouse_bytes_due_ = 3;
          return;
        }
        if (!dropping_ && IsSgrMouse(held_)) {
          held_.replace(0, held_[0] == '\x1b' ? 2 : 1, "\x9b");
          return End(true, out);
        }
        if (!dropping_ && !IsKeyCsi(held_)) malformed_ = true;
        return End(true, out);
      }
      return;
    case State::kMouseBytes:
      // Each byte is 32 plus a button or a place. One below 32 is no report at all, and one from
      // 0x80 on a place beyond column or row 95 (off the 80 x 25 screen) or a button the program
      // has no use for; the decoder would take the first as a negative index and read the
      // second as the start of a UTF-8 character past the report's end: the report is dropped.
      if (b < 0x20 || b >= 0x80) malformed_ = true;
      if (--mouse_bytes_due_ == 0) End(true, out);
      return;
    case State::kSs3:
      if (b < 0x40 || b > 0x7E) malformed_ = true;
      return End(true, out);
    case State::kString:
      if (b == 0x07 || b == 0x9C) return End(false, out);
      if (b == 0x1B) state_ = State::kStringEscape;
      return;
    case State::kStringEscape:
      if (b == '\\') return End(false, out);
      state_ = b == 0x1B ? State::kStringEscape : State::kString;
      return;
    case State::kGround:
      return;
  }
}
