#pragma once
// Finds where the typed terms occur in a stored text: the text is cut with the full-text table's own
// tokenizer, so a mark lands exactly where the table found the words (whatever case or accents were
// typed), and the marked text keeps the letters as stored. Overlapping finds merge into one mark;
// finds that only touch stay apart. Made per search, inside the read it serves.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryIndex/Search/SearchMark.h"
#include "LibraryIndex/Search/SearchQuery.h"
#include "LibraryIndex/Sql/DatabaseError.h"
#include "LibraryIndex/Sql/IndexSession.h"
#include "LibraryIndex/Text/TokenCutter.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class SearchMarker {
 public:
  using Mark = SearchMark;

  // Fails when the tokenizer cannot be had from the connection.
  static Expected<SearchMarker, DatabaseError> make(IndexSession& session, const std::vector<SearchQuery::Term>& terms);

  // At most `limit` marks in text order; none without terms or for a limit below 1.
  std::vector<Mark> marks(std::string_view text, std::int64_t limit) const;

 private:
  struct Term {
    // Folded as the tokenizer gives them.
    std::vector<std::string> tokens;
    bool isPrefix = false;
  };

  SearchMarker(TokenCutter cutter, std::vector<Term> terms);

  TokenCutter cutter_;
  std::vector<Term> terms_;
  // The most tokens of any term.
  std::size_t longest_ = 0;
  // Entry b is set when b is the first byte of some term's last token: every other token can be passed
  // over at once.
  std::array<bool, 256> begins_{};
};

}  // namespace quorvel
