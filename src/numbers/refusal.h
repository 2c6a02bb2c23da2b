// The one way to say "no" below the dialogs and the programs' mains: a function that can refuse
// returns an Outcome, which holds either its value or a Refusal saying what was refused, where
// and why. The layers above turn a refusal into their own words (a screen line, a message on
// stderr, a JSON field); nothing below them knows those words.
//
// A Refusal's parts are plain text in lower case, without a full stop, so that they can be
// joined into any sentence:
//   what   the thing refused: "data.csv", "--order", "the fit", "the table"
//   where  the place in it, "" when the whole thing: "line 12", "point 3", "column 2"
//   why    the reason: "the mean of X is 0", "is not a number"
#pragma once

#include <string>
#include <utility>
#include <variant>

struct Refusal {
  std::string what;
  std::string where;
  std::string why;

  // "what, where: why", leaving out the parts that are empty.
  std::string Text() const {
    std::string text = what;
    if (!where.empty()) text += text.empty() ? where : ", " + where;
    if (!why.empty()) text += text.empty() ? why : ": " + why;
    return text;
  }
  bool operator==(const Refusal&) const = default;
};

// The value of a call that succeeded, or the refusal of one that did not. Read the value only
// after testing the outcome: `if (!outcome) return outcome.refusal();`.
template <class T = void>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Refusal refusal) : state_(std::in_place_index<1>, std::move(refusal)) {}

  explicit operator bool() const { return state_.index() == 0; }
  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }
  const Refusal& refusal() const { return std::get<1>(state_); }

 private:
  std::variant<T, Refusal> state_;
};

// The outcome of a call that has no value to give: accepted, or a refusal.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Refusal refusal) : refused_(true), refusal_(std::move(refusal)) {}

  explicit operator bool() const { return !refused_; }
  const Refusal& refusal() const { return refusal_; }

 private:
  bool refused_ = false;
  Refusal refusal_;
};

// An accepted Outcome<void>, for readability at a return: `return Accepted();`.
inline Outcome<void> Accepted() {
  return {};
}
