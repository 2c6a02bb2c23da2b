// Any bytes from the keyboard, in bursts of any size: after the guard the decoder always takes
// every byte it is given (its buffer never fills with a sequence that does not end), every key
// it decodes has PC codes (or Ctrl-Break), a mouse report is an event on the 80 x 25 screen or
// nothing, and when the bytes stop nothing stays held.
#include <termkey.h>

#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "fuzz_check.h"
#include "terminal/key_sequence_guard.h"
#include "terminal/terminal_keys.h"

namespace {

TermKey* Decoder() {
  static TermKey* tk =
      termkey_new_abstract("xterm-256color", TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_UTF8);
  return tk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t burst = 1 + data[0] % 128;  // how much one read() returns
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TermKey* tk = Decoder();
  KeySequenceGuard guard;
  std::string to_decoder;
  std::vector<int> codes;
  TermKeyKey k;
  auto drain = [&](bool pause) {
    for (;;) {
      to_decoder.erase(0, termkey_push_bytes(tk, to_decoder.data(), to_decoder.size()));
      TermKeyResult r = termkey_getkey(tk, &k);
      if (r == TERMKEY_RES_AGAIN && pause) r = termkey_getkey_force(tk, &k);
      if (r != TERMKEY_RES_KEY) break;
      if (std::optional<int> mouse = MouseCodeOf(tk, k)) {
        FUZZ_CHECK(key::IsMouse(*mouse));
        const key::MouseEvent event = key::MouseOf(*mouse);
        FUZZ_CHECK(event.column >= 1 && event.column <= 80 && event.row >= 1 && event.row <= 25);
      }
      AppendPcCodes(tk, k, codes);
    }
    FUZZ_CHECK(to_decoder.empty());
  };
  for (size_t at = 0; at < bytes.size(); at += burst) {
    guard.Feed(bytes.substr(at, burst), to_decoder);
    drain(false);
  }
  guard.Flush(to_decoder);
  drain(true);
  FUZZ_CHECK(!guard.Holding());
  FUZZ_CHECK(termkey_get_buffer_remaining(tk) == termkey_get_buffer_size(tk));
  for (int code : codes) FUZZ_CHECK((code >= 0 && code <= 255) || code == key::kCtrlBreak);
  return 0;
}
