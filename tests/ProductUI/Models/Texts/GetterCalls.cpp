/*
 * Keeps one list of getter calls, filled while test globals are initialised and read later by the
 * table checks, and prints texts for failed expectations.
 */
#include "GetterCalls.h"

namespace quorvel::GetterCalls {

namespace {

// Built on first use, so add() works from global initialisers in any order.
std::vector<Call>& calls() {
  static std::vector<Call> registered;
  return registered;
}

}  // namespace

// The result lets a call initialise a global constant.
bool add(std::vector<Call> more) {
  for (auto& call : more) calls().push_back(std::move(call));
  return true;
}

const std::vector<Call>& all() { return calls(); }

}  // namespace quorvel::GetterCalls

namespace quorvel {

void PrintTo(const LocalizedText& text, std::ostream* out) {
  *out << text.table << "/" << text.locale << " \"" << text.key << "\" (";
  for (const auto& argument : text.arguments) {
    if (const auto* number = std::get_if<std::int64_t>(&argument)) {
      *out << *number << ";";
    } else {
      *out << "\"" << std::get<std::string>(argument) << "\";";
    }
  }
  *out << ")";
}

}  // namespace quorvel
