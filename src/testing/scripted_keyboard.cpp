// The scripted keyboard.
#include "testing/scripted_keyboard.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "runtime/program_end.h"

namespace {

// The codes of a named mouse event ("Click 40 12"); false when `name` names none.
bool MouseScript(std::string_view name, std::vector<int>& codes) {
  // Maps each action word to the codes it expands into; "Click" yields two, a press and then a
  // release at the same cell, so one script entry gives the program a whole click.
  static const std::map<std::string, std::vector<key::MouseAction>, std::less<>> kActions = {
      {"Click", {key::MouseAction::kPress, key::MouseAction::kRelease}},
      {"Press", {key::MouseAction::kPress}},
      {"Release", {key::MouseAction::kRelease}},
      {"WheelUp", {key::MouseAction::kWheelUp}},
      {"WheelDown", {key::MouseAction::kWheelDown}},
  };
  // The name is split into a word and two integers: "Click 40 12" gives word "Click", column 40,
  // row 12.
  std::istringstream in{std::string(name)};
  std::string word;
  int column = 0, row = 0;
  in >> word;
  const auto it = kActions.find(word);
  // An unknown word returns false without touching `codes`, so KeyScript can still report the name
  // as an unknown key.
  if (it == kActions.end()) return false;
  // Once the word matches, a missing or out-of-range cell is an error rather than a fallback:
  // columns must be 1..127 and rows 1..31.
  if (!(in >> column >> row) || column < 1 || column > 127 || row < 1 || row > 31)
    throw std::invalid_argument("mouse event without its cell: " + std::string(name));
  for (key::MouseAction action : it->second) codes.push_back(key::MouseCode({action, column, row}));
  return true;
}

}  // namespace

// Bytes outside braces are pushed as their unsigned value, so bytes above 127 stay positive;
// braced names expand, extended keys as a 0 followed by the scan code. Example: "a{Up}" gives 'a',
// 0, key::kUp.
std::vector<int> KeyScript(std::string_view script) {
  static const std::map<std::string, std::vector<int>, std::less<>> kNames = {
      {"Enter", {key::kEnter}},
      {"Esc", {key::kEsc}},
      {"Bksp", {key::kBackspace}},
      {"Tab", {key::kTab}},
      {"CtrlC", {key::kCtrlBreak}},
      {"Up", {0, key::kUp}},
      {"Down", {0, key::kDown}},
      {"Left", {0, key::kLeft}},
      {"Right", {0, key::kRight}},
      {"CtrlLeft", {0, key::kCtrlLeft}},
      {"CtrlRight", {0, key::kCtrlRight}},
      {"Home", {0, key::kHome}},
      {"End", {0, key::kEnd}},
      {"PgUp", {0, key::kPgUp}},
      {"PgDn", {0, key::kPgDn}},
      {"Ins", {0, key::kIns}},
      {"Del", {0, key::kDel}},
  };
  std::vector<int> codes;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      codes.push_back(static_cast<unsigned char>(script[i]));
      continue;
    }
    if (i + 1 < script.size() && script[i + 1] == '{') {
      codes.push_back('{');
      ++i;
      continue;
    }
    // The name runs to the first '}', and `i` is set to it at the end so the loop's ++i resumes
    // just after.
    size_t close = script.find('}', i);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed key name");
    std::string_view name = script.substr(i + 1, close - i - 1);
    // "{F3}" parses the digits after F and pushes 0, then key::kF1 + 2.
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
      int n = std::stoi(std::string(name.substr(1)));
      codes.push_back(0);
      codes.push_back(key::kF1 + n - 1);
    } else if (auto it = kNames.find(name); it != kNames.end()) {
      codes.insert(codes.end(), it->second.begin(), it->second.end());
    } else if (!MouseScript(name, codes)) {
      throw std::invalid_argument("unknown key name: " + std::string(name));
    }
    i = close;
  }
  return codes;
}

void ScriptedKeyboard::Type(std::string_view script) {
  TypeCodes(KeyScript(script));
}

void ScriptedKeyboard::TypeCodes(const std::vector<int>& codes) {
  // New codes queue behind unread ones; resetting idle_ gives the program a fresh allowance of
  // empty checks.
  keys_.insert(keys_.end(), codes.begin(), codes.end());
  idle_ = 0;
}

void ScriptedKeyboard::EndOfScript() {
  throw ProgramEnd{EndKind::kEndOfInput, 0};
}

// Only mouse codes at the front are dropped, so one behind an ordinary key waits and is delivered
// if reporting is on by then.
void ScriptedKeyboard::SkipUnaskedMouse() {
  while (!mouse_on_ && !keys_.empty() && key::IsMouse(keys_.front())) keys_.pop_front();
}

// Each empty check counts; past idle_limit_ EndOfScript throws, so a polling loop ends instead of
// spinning. Only TypeCodes resets the count.
bool ScriptedKeyboard::KeyAvailable() {
  SkipUnaskedMouse();
  if (!keys_.empty()) return true;
  if (++idle_ > idle_limit_) EndOfScript();
  return false;
}

int ScriptedKeyboard::ReadKey() {
  SkipUnaskedMouse();
  if (keys_.empty()) EndOfScript();
  int code = keys_.front();
  keys_.pop_front();
  return code;
}

// Leaves the key queued for ReadKey.
void ScriptedKeyboard::WaitForKey() {
  SkipUnaskedMouse();
  if (keys_.empty()) EndOfScript();
}
