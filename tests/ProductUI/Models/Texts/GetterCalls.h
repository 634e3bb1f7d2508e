#pragma once
// The table of getter calls that each text table's test file adds to, and that the table checks read:
// every call gives the table, key and arguments written beside it, and the keys the calls give are
// exactly the keys of that table's English wording. A new table's test file adds its calls with
//   const bool fooCallsAdded = GetterCalls::add({{L10n::Foo::bar(), "Foo", "foo.bar"}, ...});
#include <ostream>
#include <string>
#include <vector>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel::GetterCalls {

struct Call {
  LocalizedText made;
  std::string table;
  std::string key;
  std::vector<TextArgument> arguments = {};
};

bool add(std::vector<Call> calls);
const std::vector<Call>& all();

}  // namespace quorvel::GetterCalls

namespace quorvel {

void PrintTo(const LocalizedText& text, std::ostream* out);

}  // namespace quorvel
