#pragma once
// The query language of the library's search field. Words typed outside quotation marks are prefix
// terms; text between quotation marks is a phrase; every term is required. Terms always reach the
// full-text table as quoted strings, so words such as OR, NOT or NEAR and characters such as "*" or
// ":" are searched as text and never act as operators.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::SearchQuery {

struct Term {
  // A single word, or a phrase with one space for each separator inside it.
  std::string words;
  // True for a word typed outside quotation marks: its last token matches as a prefix.
  bool isPrefix = false;

  bool operator==(const Term&) const = default;
};

// The terms in the order typed. A run of text without any letter or digit (punctuation, emoji) is no
// term; a phrase left open runs to the end of the text.
std::vector<Term> terms(std::string_view text);

// The MATCH expression of the typed text; nothing when it holds no term.
std::optional<std::string> indexQuery(std::string_view text);

}  // namespace quorvel::SearchQuery
