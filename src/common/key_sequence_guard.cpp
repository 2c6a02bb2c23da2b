// The sequences follow the decoder's own reading (ECMA-48 as terminals send it): ESC or a C1
// byte at the start of a key opens one, a CSI ends at a byte 0x40..0x7E, an SS3 after one
// byte, a control string at BEL, ST (0x9C) or ESC \. A run of ESC bytes is one sequence
// (Alt of Alt of ...), so it too is dropped when it grows too long.
#include "common/key_sequence_guard.h"

namespace {

// How many continuation bytes follow a UTF-8 lead byte (0 for any other byte).
int Utf8Tail(unsigned char b) {
  return b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC0 && b < 0xE0 ? 1 : 0;
}

}  // namespace

void KeySequenceGuard::Feed(std::string_view bytes, std::string& out) {
  for (unsigned char b : bytes) Take(b, out);
}

void KeySequenceGuard::Flush(std::string& out) {
  if (state_ != State::kGround) End(true, out);
}

void KeySequenceGuard::Begin(State state, unsigned char b) {
  state_ = state;
  held_.assign(1, static_cast<char>(b));
  dropping_ = false;
}

void KeySequenceGuard::End(bool pass, std::string& out) {
  if (pass && !dropping_) out += held_;
  held_.clear();
  dropping_ = false;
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
      out += static_cast<char>(b);
      utf8_tail_ = Utf8Tail(b);
  }
}

void KeySequenceGuard::Take(unsigned char b, std::string& out) {
  if (state_ == State::kGround) return TakeInGround(b, out);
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
      if (b >= 0x40 && b <= 0x7E) End(true, out);
      return;
    case State::kSs3:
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
