// Typed answers.
#include "console/typed_answers.h"

#include "numbers/number_reading.h"

namespace {

// A blank line asks again without an error; only a line with a token ends the loop.
std::string NextTokenLine(Console& console) {
  for (;;) {
    std::string line = console.ReadLine();
    std::string_view token = FirstToken(line);
    if (!token.empty()) return std::string(token);
  }
}

}  // namespace

std::optional<int16_t> ReadIntegerAnswer(Console& console) {
  return ParseInteger(NextTokenLine(console));
}

std::optional<Real> ReadRealAnswer(Console& console, const RealRange& range) {
  return ParseReal(NextTokenLine(console), range);
}

std::string ReadTextAnswer(Console& console, size_t max_length) {
  std::string line = console.ReadLine();
  // ReadLine already stops at its default 126 characters; this cuts further to the question's own
  // limit.
  if (line.size() > max_length) line.resize(max_length);
  return line;
}
