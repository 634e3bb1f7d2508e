#pragma once
// The string tables of the interface by table name and locale: the compiled-in ones, and any a caller
// adds (tests, later languages). A wording is one text, or one text per CLDR plural category chosen by
// the count it shows.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorvelCore/Expected.h"

namespace quorvel::TextTables {

struct Wording {
  // Empty when the wording has plural forms.
  std::string text;
  // CLDR plural category ("one", "few", "other", ...) to its text; "other" is always among them.
  std::map<std::string, std::string, std::less<>> pluralForms;

  bool operator==(const Wording&) const = default;
};

using Table = std::map<std::string, Wording, std::less<>>;

// The table read from its JSON text: an object of key to wording, a wording being a text or an
// object of plural category to text. Anything else is refused with the reason.
Expected<Table, std::string> parse(std::string_view json);

// The wording of `key` in the table of exactly this locale, if that table holds it.
std::optional<Wording> wording(std::string_view table, std::string_view locale, std::string_view key);

// The table of exactly this locale; none when no such table is known.
std::optional<Table> table(std::string_view name, std::string_view locale);

// The names of the tables known in this locale, sorted.
std::vector<std::string> names(std::string_view locale);

// Adds the JSON's wordings to the table of this locale, replacing wordings of the same keys. A JSON
// text that does not parse changes nothing.
Expected<void, std::string> add(std::string_view name, std::string_view locale, std::string_view json);

}  // namespace quorvel::TextTables
