// Key mapping from libtermkey to PC codes.
#include "terminal/terminal_keys.h"

#include <cstring>

#include "console/keyboard.h"
#include "text/cp437.h"
#include "text/text_screen.h"

namespace {

void Extended(std::vector<int>& codes, int scan) {
  codes.push_back(key::kExtended);
  codes.push_back(scan);
}

void AppendUnicode(const TermKeyKey& k, std::vector<int>& codes) {
  long cp = k.code.codepoint;
  const bool ctrl = k.modifiers & TERMKEY_KEYMOD_CTRL;
  // Alt+key arrives as Esc before the key, the same bytes as Esc typed quickly before a key
  // (tmux holds an Esc for up to half a second): read it as what was most likely typed.
  if (k.modifiers & TERMKEY_KEYMOD_ALT) codes.push_back(key::kEsc);
  if (ctrl) {
    if (cp == 'c' || cp == 'C') {
      codes.push_back(key::kCtrlBreak);
    } else if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) {
      codes.push_back((cp & 0x1F));
    } else if (cp == '[') {
      codes.push_back(key::kEsc);
    }
    return;
  }
  if (cp < 128) {
    codes.push_back(static_cast<int>(cp));
  } else if (int pc = UnicodeToCp437(static_cast<char32_t>(cp)); pc > 0) {
    codes.push_back(pc);
  }
}

char KeypadCharacter(int sym) {
  if (sym >= TERMKEY_SYM_KP0 && sym <= TERMKEY_SYM_KP9)
    return static_cast<char>('0' + (sym - TERMKEY_SYM_KP0));
  switch (sym) {
    case TERMKEY_SYM_KPPERIOD:
      return '.';
    case TERMKEY_SYM_KPPLUS:
      return '+';
    case TERMKEY_SYM_KPMINUS:
      return '-';
    case TERMKEY_SYM_KPMULT:
      return '*';
    case TERMKEY_SYM_KPDIV:
      return '/';
    case TERMKEY_SYM_KPCOMMA:
      return ',';
    case TERMKEY_SYM_KPEQUALS:
      return '=';
    default:
      return 0;
  }
}

// The key's symbol as a number: for some unfinished sequences the decoder hands back a key
// whose symbol it never set, and such bytes are no value of the enumeration.
int SymbolOf(const TermKeyKey& k) {
  int sym;
  std::memcpy(&sym, &k.code.sym, sizeof sym);
  return sym;
}

void AppendSym(const TermKeyKey& k, std::vector<int>& codes) {
  const bool ctrl = k.modifiers & TERMKEY_KEYMOD_CTRL;
  const bool shift = k.modifiers & TERMKEY_KEYMOD_SHIFT;
  const int sym = SymbolOf(k);
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL:
      codes.push_back(key::kBackspace);
      break;
    case TERMKEY_SYM_TAB:
      if (shift) {
        Extended(codes, key::kShiftTab);
      } else {
        codes.push_back(key::kTab);
      }
      break;
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER:
      codes.push_back(key::kEnter);
      break;
    case TERMKEY_SYM_ESCAPE:
      codes.push_back(key::kEsc);
      break;
    case TERMKEY_SYM_SPACE:
      codes.push_back(' ');
      break;
    case TERMKEY_SYM_UP:
      Extended(codes, key::kUp);
      break;
    case TERMKEY_SYM_DOWN:
      Extended(codes, key::kDown);
      break;
    case TERMKEY_SYM_LEFT:
      Extended(codes, ctrl ? key::kCtrlLeft : key::kLeft);
      break;
    case TERMKEY_SYM_RIGHT:
      Extended(codes, ctrl ? key::kCtrlRight : key::kRight);
      break;
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND:
      Extended(codes, ctrl ? key::kCtrlHome : key::kHome);
      break;
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT:
      Extended(codes, ctrl ? key::kCtrlEnd : key::kEnd);
      break;
    case TERMKEY_SYM_PAGEUP:
      Extended(codes, ctrl ? key::kCtrlPgUp : key::kPgUp);
      break;
    case TERMKEY_SYM_PAGEDOWN:
      Extended(codes, ctrl ? key::kCtrlPgDn : key::kPgDn);
      break;
    case TERMKEY_SYM_INSERT:
      Extended(codes, key::kIns);
      break;
    case TERMKEY_SYM_DELETE:
      Extended(codes, key::kDel);
      break;
    default:
      // The numeric keypad in application mode (which the key reader turns on): its
      // characters, as the PC's keypad gives them with NumLock on.
      if (char c = KeypadCharacter(sym); c != 0) codes.push_back(c);
      break;
  }
}

}  // namespace

void AppendPcCodes(TermKey*, const TermKeyKey& k, std::vector<int>& codes) {
  switch (k.type) {
    case TERMKEY_TYPE_UNICODE:
      AppendUnicode(k, codes);
      break;
    case TERMKEY_TYPE_KEYSYM:
      AppendSym(k, codes);
      break;
    case TERMKEY_TYPE_FUNCTION:
      if (k.code.number >= 1 && k.code.number <= 10) Extended(codes, key::kF1 + k.code.number - 1);
      if (k.code.number == 11 || k.code.number == 12) Extended(codes, 133 + k.code.number - 11);
      break;
    default:
      break;
  }
}

std::optional<int> MouseCodeOf(TermKey* tk, const TermKeyKey& k) {
  if (k.type != TERMKEY_TYPE_MOUSE) return std::nullopt;
  TermKeyMouseEvent event;
  int button = 0, row = 0, column = 0;
  if (termkey_interpret_mouse(tk, &k, &event, &button, &row, &column) != TERMKEY_RES_KEY)
    return std::nullopt;
  if (column < 1 || column > TextScreen::kColumns || row < 1 || row > TextScreen::kRows)
    return std::nullopt;
  key::MouseAction action;
  if (event == TERMKEY_MOUSE_PRESS && button == 1) {
    action = key::MouseAction::kPress;
  } else if (event == TERMKEY_MOUSE_RELEASE && button <= 1) {
    action = key::MouseAction::kRelease;  // the old form does not say which button
  } else if (event == TERMKEY_MOUSE_PRESS && button == 4) {
    action = key::MouseAction::kWheelUp;
  } else if (event == TERMKEY_MOUSE_PRESS && button == 5) {
    action = key::MouseAction::kWheelDown;
  } else {
    return std::nullopt;
  }
  return key::MouseCode({action, column, row});
}
