// All bytes from the keyboard pass here before the key decoder: an escape sequence is held
// until it ends and goes on whole, so the decoder's buffer can never fill with one sequence
// that does not end. A sequence longer than kMaxLength bytes, and every control string (DCS,
// OSC, SOS, PM, APC: no key sends one), is dropped up to its end; so is a CSI or an SS3 of a
// form no key sends: the decoder does not survive some of them (ESC [ - A ends it with a
// fault, ESC [ ; u leaves its key unset).
//
// Mouse reports go on whole too, for the decoder to read as mouse events: the old form's three
// bytes after ESC [ M (any values) stay with it, and the SGR form ESC [ < b ; x ; y M (or m)
// goes on spelled with the one-byte CSI: with xterm's terminfo the decoder takes ESC [ < for
// the old form's start and would read the rest as keys, while CSI < reaches its SGR reading.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class KeySequenceGuard {
 public:
  // Far longer than any key's sequence, far shorter than the decoder's buffer.
  static constexpr size_t kMaxLength = 64;

  // Takes bytes read from the terminal; appends to `out` those the decoder may have.
  void Feed(std::string_view bytes, std::string& out);
  // No byte came for the wait time: an unfinished sequence ends here. One still held goes on
  // as it is (the decoder reads it as Esc and keys), one being dropped stays dropped, and so
  // does a control string with more than its ESC and letter.
  void Flush(std::string& out);
  // True while a sequence is unfinished (the reader then waits only the wait time).
  bool Holding() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kString, kStringEscape, kMouseBytes };
  void Take(unsigned char b, std::string& out);
  void TakeInGround(unsigned char b, std::string& out);
  void Begin(State state, unsigned char b);
  // The sequence ended: it goes on when `pass` and it was not too long.
  void End(bool pass, std::string& out);

  State state_ = State::kGround;
  std::string held_;
  bool dropping_ = false;
  bool malformed_ = false;   // the sequence is no key: it is dropped when it ends
  int utf8_tail_ = 0;        // continuation bytes still due to the character passed last
  int mouse_bytes_due_ = 0;  // bytes still due to an old-form mouse report
};
