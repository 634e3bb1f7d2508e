/*
 * Answers a search from lists held in memory. A search is first recorded, then waits at the gate,
 * then copies the failure, items and texts under the lock and hands the copies to `hits`, which
 * touches no shared state. `hits` cuts the query into words, walks the items newest first, turns
 * each source's texts into passages and lets `hitOf` decide whether they cover the query. Query
 * and passages go through the same `pieces`, so case and punctuation are treated alike on both
 * sides.
 */
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <set>
#include <utility>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// Goes by Unicode general category, so letters and digits of any script count, while a combining
// mark or an apostrophe cuts.
bool isLetterOrNumber(char32_t scalar) {
  return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The lower-cased letters and numbers of the text, cut at every other character.
std::vector<std::string> pieces(const std::string& text) {
  // Named: the scalars are views into it, and a temporary would end before the loop does.
  const std::string lowered = UnicodeText::lowerCased(text);
  // The last piece is the open one; starting with one empty piece keeps `back()` valid from the
  // first scalar.
  std::vector<std::string> result(1);
  for (const auto& scalar : UnicodeText::scalars(lowered)) {
    if (isLetterOrNumber(scalar.value)) {
      result.back() += scalar.bytes;
    } else if (!result.back().empty()) {
      // A run of separators opens one new piece, not several: "a, b" gives "a" and "b".
      result.emplace_back();
    }
  }
  // A text that is empty or ends in a separator leaves its open piece empty.
  if (result.back().empty()) result.pop_back();
  return result;
}

// Closes the gaps that `pieces` cut, so a passage "U.S." has the key "us" and the query "us" finds
// it.
std::string joined(const std::vector<std::string>& parts) {
  std::string result;
  for (const auto& part : parts) result += part;
  return result;
}

// Carried as the index carries them: at single precision.
double single(double value) { return static_cast<double>(static_cast<float>(value)); }

struct Passage {
  std::string key;
  SearchMatch match;
};

// The words may be spread over the passages: "red car" is covered by the passages "Red" and
// "cars", but "Red" alone gives no hit.
std::optional<SearchHit> hitOf(const LibraryItem& item, SearchSource source, const std::vector<Passage>& passages,
                               const std::set<std::string>& words) {
  std::set<std::string> found;
  std::vector<SearchMatch> matches;
  for (const auto& passage : passages) {
    const std::string key = joined(pieces(passage.key));
    bool matched = false;
    // Goes on after a match, since one passage can satisfy several words: "red" answers both "re"
    // and "red", yet is added once.
    for (const auto& word : words) {
      if (key.starts_with(word)) {
        found.insert(word);
        matched = true;
      }
    }
    if (matched) matches.push_back(passage.match);
  }
  // `found` holds nothing but members of `words`, so comparing the sizes is enough.
  if (found.size() < words.size()) return std::nullopt;
  // Cut after the check above, so a word found only in a late passage still counts towards the
  // hit.
  if (matches.size() > SearchHit::maximumMatches) matches.resize(SearchHit::maximumMatches);
  return SearchHit{item, source, std::move(matches)};
}

}  // namespace

FakeLibrarySearcher::FakeLibrarySearcher(Executor& mainExecutor, std::vector<LibraryItem> items,
                                         std::unordered_map<Uuid, LibraryItemTexts> texts,
                                         std::optional<LibraryIndexError> error)
    : main_(mainExecutor), items_(std::move(items)), texts_(std::move(texts)), failure_(error) {}

Task<Expected<std::vector<SearchHit>, LibraryIndexError>> FakeLibrarySearcher::search(std::string words,
                                                                                      LibraryFilter filter,
                                                                                      std::int64_t limit) {
  {
    // The lock ends with this block; held across the wait below, it would block `setError` and
    // `setTexts` while the gate is closed.
    std::lock_guard lock(lock_);
    asked_.push_back({words, filter, limit});
    if (main_.isCurrent()) answeredOnMainThread_ = true;
  }
  co_await gate_.pass();
  std::optional<LibraryIndexError> failure;
  std::vector<LibraryItem> items;
  std::unordered_map<Uuid, LibraryItemTexts> texts;
  {
    // Read after the gate, so what a test changes while the search waits shows in its answer.
    std::lock_guard lock(lock_);
    failure = failure_;
    items = items_;
    texts = texts_;
  }
  if (failure) co_return unexpected(*failure);
  co_return hits(words, items, texts, filter, limit);
}

std::vector<SearchHit> FakeLibrarySearcher::hits(const std::string& query, const std::vector<LibraryItem>& items,
                                                 const std::unordered_map<Uuid, LibraryItemTexts>& texts,
                                                 LibraryFilter filter, std::int64_t limit) {
  const std::vector<std::string> queryWords = pieces(query);
  // A set, so that a repeated query word is needed once.
  const std::set<std::string> words(queryWords.begin(), queryWords.end());
  // Without this, a query of nothing but punctuation would count as covered by every source and
  // give hits without matches.
  if (words.empty()) return {};
  std::vector<LibraryItem> ordered = items;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const LibraryItem& a, const LibraryItem& b) { return a.createdAt > b.createdAt; });
  const auto shown = kinds(filter);
  std::vector<SearchHit> result;
  for (const auto& item : ordered) {
    // An empty `shown` lets every kind through.
    if (shown && !shown->contains(item.kind)) continue;
    const auto found = texts.find(item.id);
    if (found == texts.end()) continue;
    const LibraryItemTexts& itemTexts = found->second;
    const auto add = [&](SearchSource source, const std::vector<Passage>& passages) {
      if (auto hit = hitOf(item, source, passages, words)) result.push_back(std::move(*hit));
    };
    if (itemTexts.text) {
      std::vector<Passage> passages;
      for (const auto& line : itemTexts.text->lines) {
        for (const auto& word : line.words) {
          const NormalisedRect box{single(word.box.x), single(word.box.y), single(word.box.width),
                                   single(word.box.height)};
          passages.push_back({word.text, {word.text, std::nullopt, std::nullopt, {box}}});
        }
      }
      add(SearchSource::shotText, passages);
    }
    if (itemTexts.transcript) {
      std::vector<Passage> passages;
      for (const auto& word : itemTexts.transcript->words) {
        // The end is summed at double precision and rounded once: start 1.5 and duration 0.25 give
        // 1.5 to 1.75.
        passages.push_back({word.text, {word.text, single(word.start), single(word.start + word.duration), {}}});
      }
      add(SearchSource::spoken, passages);
    }
    if (itemTexts.screenText) {
      std::vector<Passage> passages;
      for (const auto& line : itemTexts.screenText->lines) {
        std::size_t begin = 0;
        while (begin <= line.text.size()) {
          // With no space left, `find` gives `npos` and the minimum is the text's length, so
          // `begin` then passes the length and the loop ends. For "a  b" the rounds give "a", an
          // empty piece that is skipped, and "b".
          const std::size_t end = std::min(line.text.find(' ', begin), line.text.size());
          if (end > begin) {
            const std::string piece = line.text.substr(begin, end - begin);
            // A piece has no time of its own and takes its line's.
            passages.push_back({piece, {piece, line.start, line.end, {}}});
          }
          begin = end + 1;
        }
      }
      add(SearchSource::shown, passages);
    }
  }
  // Counts hits, not items: one item can give up to three, one per source. A negative limit is
  // taken as zero.
  if (static_cast<std::int64_t>(result.size()) > std::max<std::int64_t>(limit, 0)) {
    result.resize(static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
  }
  return result;
}

void FakeLibrarySearcher::setError(std::optional<LibraryIndexError> error) {
  std::lock_guard lock(lock_);
  failure_ = error;
}

void FakeLibrarySearcher::remove(const Uuid& id) {
  std::lock_guard lock(lock_);
  std::erase_if(items_, [&](const LibraryItem& item) { return item.id == id; });
}

void FakeLibrarySearcher::setTexts(const Uuid& id, LibraryItemTexts texts) {
  std::lock_guard lock(lock_);
  texts_.insert_or_assign(id, std::move(texts));
}

std::vector<FakeLibrarySearcher::Request> FakeLibrarySearcher::requests() const {
  std::lock_guard lock(lock_);
  return asked_;
}

bool FakeLibrarySearcher::ranOnMainThread() const {
  std::lock_guard lock(lock_);
  return answeredOnMainThread_;
}

}  // namespace quorvel
