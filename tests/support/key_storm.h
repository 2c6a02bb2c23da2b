// Random key storms: a whole program driven by long random key sequences.
//
// The keys come in bursts chosen for what the program asks at the moment (judged from the
// screen row the cursor stands in): command letters at a command prompt, answer letters at a
// one-key question, number-like lines where a number is asked, names where a file name is
// asked, arrows on the plot cursor, and everywhere some keys that fit nowhere. Everything
// follows from one seed, so a storm can be played again; the budget of keys ends every storm
// as if the terminal had gone away, and a watchdog turns a hang into a failure.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/keyboard.h"
#include "runtime/program_end.h"
#include "testing/scripted_keyboard.h"
#include "text/text_screen.h"

// What the program waits for.
enum class Ask {
  kCommand,   // a command key; `answers` holds the commands
  kAnswer,    // one key of `answers`
  kNumber,    // a number, typed as a line or key by key
  kText,      // any text line (a title)
  kFileName,  // a file name line
  kPath,      // a path for the directory listing (which also changes to it)
  kCursor,    // the plot's cursor: arrows, Enter or Esc
  kAnyKey,    // a key to go on, or a question the storm does not know: `answers` or any key
};

struct Prompt {
  Ask ask = Ask::kAnyKey;
  // The letters that answer kCommand, kAnswer and kAnyKey; for kNumber the answers worth
  // typing more often than chance would ("0|1" where 0 ends a dialog), separated by "|".
  std::string answers;
  // How often Enter or Esc is typed instead of a letter of `answers` (kCommand, kAnswer).
  double other = 0.2;
  // For kNumber: 0 for a console line (Esc clears it; characters beyond 126 are ignored), or
  // the length at which a number typed key by key ends by itself (Esc ends it too). There the
  // storm neither types more nor clears with Esc: the keys left over would reach the next
  // question.
  int max_length = 0;
};

// True when `text` holds "nan", "inf" or "infinity" as a word, in any case: a number the C
// library wrote for a non-number.
inline bool HoldsNonNumberWord(std::string_view text) {
  std::string word;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      word.push_back(static_cast<char>(c | 0x20));
      continue;
    }
    if (word == "nan" || word == "inf" || word == "infinity") return true;
    word.clear();
  }
  return false;
}

class KeyStorm {
 public:
  explicit KeyStorm(uint32_t seed) : rng_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <class T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[static_cast<size_t>(Below(static_cast<int>(choices.size())))];
  }

  // One burst of keys for what the program asks.
  std::vector<int> KeysFor(const Prompt& prompt) {
    std::vector<int> keys;
    if (Chance(0.04)) {  // a key that fits nowhere
      Stray(keys);
      return keys;
    }
    switch (prompt.ask) {
      case Ask::kCommand:
      case Ask::kAnswer:
        if (!prompt.answers.empty() && !Chance(prompt.other)) {
          const char letter = prompt.answers[static_cast<size_t>(Below(prompt.answers.size()))];
          keys.push_back(Chance(0.3) ? LowerCase(letter) : letter);
        } else {
          keys.push_back(Pick(std::vector<int>{key::kEnter, key::kEnter, key::kEsc}));
        }
        break;
      case Ask::kNumber:
        if (Chance(0.08)) {
          keys.push_back(Chance(0.5) ? key::kEnter : key::kEsc);  // an empty line, or cleared
        } else if (!prompt.answers.empty() && Chance(0.4)) {
          TypeLine(keys, Favoured(prompt.answers), prompt.max_length == 0);
        } else {
          TypeLine(keys, NumberText(), prompt.max_length == 0);
        }
        break;
      case Ask::kText:
        TypeLine(keys, PrintableText(Below(90)), true);
        break;
      case Ask::kFileName:
        TypeName(keys, Pick(FileNames()));
        break;
      case Ask::kPath:
        TypeName(keys, Pick(Paths()));
        break;
      case Ask::kCursor:
        if (Chance(0.12)) {
          keys.push_back(Chance(0.5) ? key::kEnter : key::kEsc);
        } else {
          const int scan =
              Pick(std::vector<int>{key::kLeft, key::kRight, key::kCtrlLeft, key::kCtrlRight});
          for (int n = 1 + Below(12); n > 0; --n) keys.insert(keys.end(), {key::kExtended, scan});
        }
        break;
      case Ask::kAnyKey:
        if (Chance(0.15)) {
          keys.push_back(key::kEnter);
        } else if (!prompt.answers.empty() && Chance(0.5)) {
          keys.push_back(prompt.answers[static_cast<size_t>(Below(prompt.answers.size()))]);
        } else {
          Stray(keys);
        }
        break;
    }
    return keys;
  }

  // The names typed at a file question. They stay inside the scratch folder, but for two
  // devices: writing them loses nothing (a device is written in place, never replaced).
  static const std::vector<std::string>& FileNames() {
    static const std::vector<std::string> names = {"a",
                                                   "b",
                                                   "points",
                                                   "seed",
                                                   "seed.dat",
                                                   "filip",
                                                   "broken.txt",
                                                   "sub",
                                                   "sub/c",
                                                   "nodir/x",
                                                   "two words",
                                                   "x.y.z",
                                                   "*.dat",
                                                   "a?",
                                                   "",
                                                   "CURVADA-RESCUE",
                                                   "LPT1.TXT",
                                                   "/dev/null",
                                                   "/dev/./full",
                                                   "\x9A"
                                                   "\x81"
                                                   "ber",
                                                   std::string(140, 'n'),
                                                   "a.",
                                                   "  a"};
    return names;
  }
  // Paths for the directory listing; none leads out of the scratch folder.
  static const std::vector<std::string>& Paths() {
    static const std::vector<std::string> paths = {
        "", ".", "*.*", "*.dat", "sub", "sub/*.*", "nowhere", "a?", "seed.dat", "*", "./sub"};
    return paths;
  }

  // A number as people type them, with slips: mostly small counts and orders, any real in
  // scientific notation, the range's edges, and what is no number at all. Never the words
  // "inf" or "nan": typed, they would stay on the screen as typed, and the screens are
  // checked for them.
  std::string NumberText() {
    switch (Below(14)) {
      case 0:
      case 1:
      case 2:
        return std::to_string(Below(16));
      case 3:
      case 4:
        return std::to_string(Below(302));
      case 5:
        return std::to_string(Below(80001) - 40000);
      case 6:
      case 7:
      case 8:
      case 9: {
        std::string s = Chance(0.3) ? "-" : "";
        s += std::to_string(Below(1000));
        if (Chance(0.6)) s += "." + std::to_string(Below(100000));
        if (Chance(0.5)) s += (Chance(0.5) ? "E" : "e") + std::to_string(Below(91) - 45);
        return s;
      }
      case 10:
        return Pick(std::vector<std::string>{"1.7E38",
                                             "1.7014118346E+38",
                                             "-1.7E+38",
                                             "1.8E38",
                                             "2.9E-39",
                                             "3E-39",
                                             "1E-40",
                                             "1E400",
                                             "1E-400",
                                             "0",
                                             "-0",
                                             "0.0E+00",
                                             "1.7976931348623157E308",
                                             "9.99E37",
                                             "32767",
                                             "-32768",
                                             "32768",
                                             "$FF",
                                             "$7FFF",
                                             "$FFFF",
                                             "$10000",
                                             "1E-308",
                                             "299",
                                             "300",
                                             "301",
                                             "14",
                                             "15"});
      case 11:
        return Pick(std::vector<std::string>{"0x1p3", ".5", "5.", "1e", "1,5", "--1", "+", "", "E5",
                                             "1 2", "1.5.5", "1e+", "\t7", "$", "$G", "0.5E", "1d5",
                                             "0x10"});
      default: {
        std::string s;
        for (int n = 1 + Below(8); n > 0; --n) s += "0123456789+-.eE$ abxyz"[Below(22)];
        return s;
      }
    }
  }

  // True for text that, typed where a path is asked by mistake, stays in the scratch folder:
  // no "/" and no "..".
  static bool Harmless(std::string_view text) {
    return text.find('/') == std::string_view::npos && text.find("..") == std::string_view::npos;
  }

  // Printable text: ASCII mostly, some code page 437 characters above 127 (never a word
  // that reads as a non-number).
  std::string PrintableText(int length) {
    std::string s;
    do {
      s.clear();
      for (int i = 0; i < length; ++i) {
        s.push_back(static_cast<char>(Chance(0.9) ? 32 + Below(95) : 128 + Below(128)));
      }
    } while (HoldsNonNumberWord(s) || !Harmless(s));
    return s;
  }

 private:
  static int LowerCase(char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

  // A key of any kind: printable, control, extended, or a number burst typed anywhere.
  void Stray(std::vector<int>& keys) {
    switch (Below(8)) {
      case 0:
      case 1:
        keys.push_back(32 + Below(95));
        break;
      case 2:
        keys.push_back(128 + Below(128));
        break;
      case 3:
        keys.push_back(Pick(std::vector<int>{key::kEnter, key::kEsc, key::kBackspace, key::kTab,
                                             1 + Below(26), 127}));
        break;
      case 4:
      case 5:
        keys.insert(keys.end(), {key::kExtended, ExtendedScan()});
        break;
      default:
        for (char c : NumberText()) keys.push_back(static_cast<unsigned char>(c));
        break;
    }
  }

  int ExtendedScan() {
    return Pick(std::vector<int>{
        key::kUp, key::kDown, key::kLeft, key::kRight, key::kHome, key::kEnd, key::kPgUp,
        key::kPgDn, key::kIns, key::kDel, key::kCtrlLeft, key::kCtrlRight, key::kCtrlEnd,
        key::kCtrlPgDn, key::kCtrlHome, key::kCtrlPgUp, key::kShiftTab, key::kF1 + Below(10)});
  }

  // A line typed with slips: a character taken back, an extended key, a second word after
  // the first; on a console line also the line cleared by Esc and typed again, and now and
  // then far more than a line holds. Ends with Enter.
  void TypeLine(std::vector<int>& keys, const std::string& text, bool console_line) {
    if (console_line && Chance(0.05)) {
      for (int n = 130 + Below(40); n > 0; --n) keys.push_back('0' + Below(10));
    }
    if (console_line && Chance(0.1)) {
      for (char c : PrintableText(1 + Below(6))) keys.push_back(static_cast<unsigned char>(c));
      keys.push_back(key::kEsc);
    }
    for (char c : text) {
      if (Chance(0.03)) keys.insert(keys.end(), {'7', key::kBackspace});
      if (Chance(0.02)) keys.insert(keys.end(), {key::kExtended, ExtendedScan()});
      keys.push_back(static_cast<unsigned char>(c));
    }
    if (Chance(0.1)) {
      keys.push_back(' ');
      for (char c : NumberText()) keys.push_back(static_cast<unsigned char>(c));
    }
    keys.push_back(key::kEnter);
  }

  // Names are typed whole, on a line cleared first: a slip in a name, or a key left over from
  // before, could make a path that leads out of the folder.
  void TypeName(std::vector<int>& keys, const std::string& name) {
    keys.push_back(key::kEsc);
    for (char c : name) keys.push_back(static_cast<unsigned char>(c));
    keys.push_back(key::kEnter);
  }

  // One of the "|"-separated answers.
  std::string Favoured(const std::string& answers) {
    std::vector<std::string> choices;
    for (size_t start = 0;;) {
      const size_t bar = answers.find('|', start);
      choices.push_back(answers.substr(start, bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    return Pick(choices);
  }

  std::mt19937 rng_;
};

// A scripted keyboard that types a storm: each time the program waits with no key left, the
// checks run and the next burst is chosen for the prompt on the screen, until the budget of
// keys is spent; then the script runs out. A check that finds a problem ends the storm.
class StormKeyboard : public ScriptedKeyboard {
 public:
  StormKeyboard(KeyStorm& storm, size_t budget) : storm_(storm), budget_(budget) {
    SetIdleLimit(2000);
  }

  // What the program asks (from the screen); set before the program starts.
  std::function<Prompt()> prompt;
  // The program's state, checked whenever it waits; "" when sound.
  std::function<std::string()> check;
  // Ctrl-Break (Ctrl-C) is typed once this many keys have been typed (never when 0).
  size_t break_after = 0;

  bool KeyAvailable() override {
    Wait();
    return ScriptedKeyboard::KeyAvailable();
  }
  int ReadKey() override {
    Wait();
    const int code = ScriptedKeyboard::ReadKey();
    typed_.push_back(code);
    return code;
  }
  void WaitForKey() override {
    Wait();
    ScriptedKeyboard::WaitForKey();
  }

  size_t Typed() const { return typed_.size(); }
  const std::string& Problem() const { return problem_; }
  // The last `count` keys typed, in the notation of KeyScript (bytes above 127 as \xNN).
  std::string LastKeys(size_t count = 80) const {
    std::string text;
    for (size_t i = typed_.size() > count ? typed_.size() - count : 0; i < typed_.size(); ++i) {
      const int code = typed_[i];
      if (code == key::kExtended && i + 1 < typed_.size()) {
        text += "{0," + std::to_string(typed_[++i]) + "}";
      } else if (code == key::kEnter) {
        text += "{Enter}";
      } else if (code == key::kEsc) {
        text += "{Esc}";
      } else if (code == key::kBackspace) {
        text += "{Bksp}";
      } else if (code == key::kCtrlBreak) {
        text += "{CtrlC}";
      } else if (code >= 32 && code < 127 && code != '{') {
        text.push_back(static_cast<char>(code));
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", code & 0xFF);
        text += hex;
      }
    }
    return text;
  }

 private:
  void Wait() {
    if (check && problem_.empty()) {
      problem_ = check();
      if (!problem_.empty()) throw ProgramEnd{EndKind::kEndOfInput, 0};
    }
    if (!Empty() || generated_ >= budget_) return;
    std::vector<int> keys;
    if (break_after > 0 && generated_ >= break_after) {
      keys.push_back(key::kCtrlBreak);
      generated_ = budget_;
    } else {
      keys = storm_.KeysFor(prompt ? prompt() : Prompt{});
    }
    generated_ += keys.size();
    TypeCodes(keys);
  }

  KeyStorm& storm_;
  size_t budget_;
  size_t generated_ = 0;
  std::vector<int> typed_;
  std::string problem_;
};

// The row the cursor stands in, where every question of both programs is asked.
inline std::string CursorRowText(const TextScreen& screen) {
  return screen.RowText(screen.CursorRow());
}

inline bool Holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// True when screen row `row` holds `text` (ASCII), read from the cells as they are: the
// checks run at every key, so they build no strings.
inline bool RowHolds(const TextScreen& screen, int row, std::string_view text) {
  for (int start = 1; start + static_cast<int>(text.size()) - 1 <= TextScreen::kColumns; ++start) {
    size_t i = 0;
    while (i < text.size() && screen.At(start + static_cast<int>(i), row).ch ==
                                  static_cast<char32_t>(static_cast<unsigned char>(text[i])))
      ++i;
    if (i == text.size()) return true;
  }
  return false;
}

// The first screen row that shows a non-number, or "".
inline std::string NonNumberRow(const TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    char word[9];  // longer words are no "infinity"
    size_t length = 0;
    for (int column = 1; column <= TextScreen::kColumns + 1; ++column) {
      const char32_t ch = column <= TextScreen::kColumns ? screen.At(column, row).ch : U' ';
      if ((ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z')) {
        if (length < sizeof word) word[length] = static_cast<char>(ch | 0x20);
        ++length;
        continue;
      }
      const std::string_view w(word, std::min(length, sizeof word));
      if (length < sizeof word && (w == "nan" || w == "inf" || w == "infinity")) {
        return "row " + std::to_string(row) + ": " + screen.RowText(row);
      }
      length = 0;
    }
  }
  return {};
}

// The first screen row with a cell that holds a control character (C0, DEL or C1), which the
// terminal would obey instead of showing, or "".
inline std::string ControlCellRow(const TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const char32_t ch = screen.At(column, row).ch;
      if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
        return "row " + std::to_string(row) + " column " + std::to_string(column) + ": code " +
               std::to_string(static_cast<unsigned>(ch));
      }
    }
  }
  return {};
}

// Ends the test program with a message when a storm runs longer than `limit`: a program that
// hangs without waiting for a key never reaches the end of its script.
class StormWatchdog {
 public:
  StormWatchdog(std::string what, std::chrono::seconds limit)
      : what_(std::move(what)), thread_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "HANG: %s did not end within %lld s\n", what_.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(3);
          }
        }) {}
  ~StormWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};
