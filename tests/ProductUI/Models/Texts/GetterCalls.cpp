#include "GetterCalls.h"

namespace quorvel::GetterCalls {

namespace {

std::vector<Call>& calls() {
  static std::vector<Call> registered;
  return registered;
}

}  // namespace

bool add(std::vector<Call> more) {
  for (auto& call : more) calls().push_back(std::move(call));
  return true;
}

const std::vector<Call>& all() { return calls(); }

}  // namespace quorvel::GetterCalls
