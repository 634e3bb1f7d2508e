#pragma once
// The string tables compiled into the binary: one JSON text per table and locale.
#include <span>
#include <string_view>

namespace quorvel {

struct EmbeddedTextTable {
  std::string_view table;
  // An ICU locale name: "en", "de", "pt_BR".
  std::string_view locale;
  std::string_view json;
};

std::span<const EmbeddedTextTable> embeddedTextTables();

}  // namespace quorvel
