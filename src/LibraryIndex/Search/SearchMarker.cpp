/*
 * Finds typed terms by comparing tokens: `make` cuts the terms once, and `marks` streams the
 * stored text's tokens through a callback. Each token is tested as the last one of a term, and a
 * short window of the preceding tokens settles the rest of a phrase. Finds become byte spans that
 * merge as they arrive and are copied out of the text at the end.
 */
#include "LibraryIndex/Search/SearchMarker.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

struct Span {
  std::int64_t from = 0;
  std::int64_t to = 0;
};

struct WindowToken {
  std::string bytes;
  std::int64_t start = 0;
};

std::string withReplacedMalformed(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const UnicodeText::Scalar& scalar : UnicodeText::scalars(bytes)) {
    text += scalar.value == UnicodeText::malformed ? std::string_view("\xEF\xBF\xBD") : scalar.bytes;
  }
  return text;
}

// The token must not be empty; callers drop empty ones first. The unsigned cast keeps bytes from
// 0x80 up usable as indexes into `begins_`.
unsigned char firstByte(std::string_view token) { return static_cast<unsigned char>(token.front()); }

}  // namespace

SearchMarker::SearchMarker(TokenCutter cutter, std::vector<Term> terms)
    : cutter_(std::move(cutter)), terms_(std::move(terms)) {
  // Relies on every term holding at least one token, because `back()` is taken; `make` leaves out
  // terms that cut to none.
  for (const Term& term : terms_) {
    longest_ = std::max(longest_, term.tokens.size());
    begins_[firstByte(term.tokens.back())] = true;
  }
}

Expected<SearchMarker, DatabaseError> SearchMarker::make(IndexSession& session,
                                                         const std::vector<SearchQuery::Term>& terms) {
  auto cutter = TokenCutter::make(session);
  if (!cutter) return unexpected(cutter.error());
  std::vector<Term> markerTerms;
  for (const SearchQuery::Term& term : terms) {
    Term markerTerm{{}, term.isPrefix};
    const auto cut = cutter->cut(term.words, TokenCutter::Mode::query, [&](std::string_view token, int, int) {
      if (!token.empty()) markerTerm.tokens.emplace_back(token);
      return true;
    });
    if (!cut) return unexpected(cut.error());
    if (!markerTerm.tokens.empty()) markerTerms.push_back(std::move(markerTerm));
  }
  return SearchMarker(std::move(*cutter), std::move(markerTerms));
}

std::vector<SearchMarker::Mark> SearchMarker::marks(std::string_view text, std::int64_t limit) const {
  if (terms_.empty() || limit < 1) return {};
  const auto wanted = static_cast<std::size_t>(limit);
  // The last token of a phrase is the one being visited, so the window needs one token fewer than
  // the longest term; single-word terms need no window.
  const std::size_t windowSize = longest_ > 1 ? longest_ - 1 : 0;
  std::vector<Span> closed;
  std::optional<Span> open;
  std::deque<WindowToken> window;

  const auto remember = [&](std::string_view token, std::int64_t start) {
    if (windowSize == 0) return;
    window.push_back({std::string(token), start});
    if (window.size() > windowSize) window.pop_front();
  };

  const auto visit = [&](std::string_view token, int start, int end) {
    if (token.empty()) return true;
    if (!begins_[firstByte(token)]) {
      remember(token, start);
      return true;
    }
    for (const Term& term : terms_) {
      const std::string& last = term.tokens.back();
      const bool matchesLast = term.isPrefix ? token.starts_with(last) : token == last;
      if (!matchesLast) continue;
      const std::size_t earlier = term.tokens.size() - 1;
      Span match{start, end};
      if (earlier > 0) {
        if (window.size() < earlier) continue;
        // For a three-token phrase `earlier` is 2, so with five tokens in the window the
        // comparison starts at index 3, and the find begins where that token starts.
        const std::size_t first = window.size() - earlier;
        bool same = true;
        for (std::size_t k = 0; k < earlier && same; ++k) same = window[first + k].bytes == term.tokens[k];
        if (!same) continue;
        match.from = window[first].start;
      }
      // With [0,5) open, a find at [3,9) widens it to [0,9), while one at [5,9) only touches it,
      // so [0,5) is closed.
      if (open && match.from < open->to) {
        match.from = std::min(match.from, open->from);
        match.to = std::max(match.to, open->to);
      } else if (open) {
        closed.push_back(*open);
      }
      // A phrase can reach back over spans already closed: with [0,3) closed and [4,7) open, a
      // find at [0,11) absorbs both.
      while (!closed.empty() && match.from < closed.back().to) {
        match.from = std::min(match.from, closed.back().from);
        closed.pop_back();
      }
      open = match;
    }
    // Remembered only after the test, so the window holds nothing but earlier tokens.
    remember(token, start);
    return closed.size() < wanted;
  };
  // A failure to cut leaves the marks found so far; a search hit without marks still stands.
  static_cast<void>(cutter_.cut(text, TokenCutter::Mode::document, visit));
  // The last span is still open when the text ends; it is added only if the limit leaves room.
  if (open && closed.size() < wanted) closed.push_back(*open);

  std::vector<Mark> marks;
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::size_t i = 0; i < closed.size() && i < wanted; ++i) {
    const Span& span = closed[i];
    if (span.from < 0 || span.from >= span.to || span.to > length) continue;
    const auto from = static_cast<std::size_t>(span.from);
    const auto to = static_cast<std::size_t>(span.to);
    marks.push_back(Mark{span.from, span.to, withReplacedMalformed(text.substr(from, to - from))});
  }
  return marks;
}

}  // namespace quorvel
