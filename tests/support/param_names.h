// Readable names for parameterised tests: ctest lists a case by the text that tells it apart
// (its keys, its title) instead of the bytes of its parameter.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// "<index>_<text>", every run of characters other than letters and digits in `text` one "_"
// (gtest allows nothing else in a name); the index keeps names apart that read alike.
inline std::string ParamName(size_t index, std::string_view text) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (unsigned char ch : text) {
    if (std::isalnum(ch)) {
      if (gap) name += '_';
      name += static_cast<char>(ch);
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

// A name generator for cases with a text member.
#define PARAM_NAME_FROM(member) \
  [](const auto& info) { return ParamName(info.index, info.param.member); }
