// The library's search in a library of 100,000 screenshots against the same MATCH expression on a
// plain full-text table that holds the same texts. Both are filled once per run: every screenshot
// holds 50 to 300 words drawn from one seeded vocabulary with a Zipf-like spread, so that a few words
// are everywhere and most are rare, as in real screen text.
//
// Filling an index from sidecars is measured beside inserting the same texts into a plain full-text
// table, each into a new database file per run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "LibraryIndex/Database/IndexContent.h"
#include "LibraryIndex/Database/LibraryDatabase.h"
#include "LibraryIndex/Search/SearchQuery.h"
#include "LibraryIndex/Store/LibrarySearch.h"
#include "ProductUI/Models/Search/LibrarySearchResults.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

constexpr std::size_t itemCount = 100'000;
constexpr std::size_t vocabularySize = 50'000;
constexpr std::size_t wordsPerLine = 12;
// A page of hits, as a search field shows them.
constexpr std::int64_t hitLimit = 100;
// What the search field and the search panel ask for.
constexpr std::int64_t typingLimit = 50;

// Distinct made-up words of two to four syllables, most common first.
const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> words = [] {
    const std::string consonants = "bdfgklmnprstvz";
    const std::string vowels = "aeiou";
    const std::string endings[] = {"", "n", "r"};
    std::mt19937_64 random(1'741'944'413);
    std::uniform_int_distribution<std::size_t> syllables(2, 4);
    std::uniform_int_distribution<std::size_t> consonant(0, consonants.size() - 1);
    std::uniform_int_distribution<std::size_t> vowel(0, vowels.size() - 1);
    std::uniform_int_distribution<std::size_t> ending(0, std::size(endings) - 1);
    std::set<std::string> seen;
    std::vector<std::string> made;
    while (made.size() < vocabularySize) {
      std::string word;
      for (std::size_t count = syllables(random); count > 0; --count) {
        word += consonants[consonant(random)];
        word += vowels[vowel(random)];
        word += endings[ending(random)];
      }
      if (seen.insert(word).second) made.push_back(std::move(word));
    }
    return made;
  }();
  return words;
}

// Words typed without quotation marks match as prefixes: a query word that begins no other word
// finds exactly the items that hold it.
bool beginsAnother(const std::string& word) {
  return std::ranges::any_of(vocabulary(),
                             [&](const std::string& other) { return other != word && other.starts_with(word); });
}

// The first word from that rank on, towards the rare end, that begins no other word.
std::string wordFrom(std::size_t rank) {
  const auto& words = vocabulary();
  const auto found = std::find_if(words.begin() + static_cast<std::ptrdiff_t>(rank), words.end(),
                                  [](const std::string& word) { return !beginsAnother(word); });
  return found == words.end() ? words[rank] : *found;
}

std::string rarestWord() {
  const auto& words = vocabulary();
  const auto found =
      std::find_if(words.rbegin(), words.rend(), [](const std::string& word) { return !beginsAnother(word); });
  return found == words.rend() ? words.back() : *found;
}

RecognisedText textOf(const std::vector<std::string>& words) {
  RecognisedText text;
  for (std::size_t first = 0; first < words.size(); first += wordsPerLine) {
    const double y = 0.03 * static_cast<double>(text.lines.size());
    RecognisedLine line{"", {0, y, 1, 0.02}, 1, {}};
    for (std::size_t at = first; at < std::min(words.size(), first + wordsPerLine); ++at) {
      line.text += (at == first ? "" : " ") + words[at];
      line.words.push_back({words[at], {0.08 * static_cast<double>(at - first), y, 0.07, 0.02}});
    }
    text.lines.push_back(std::move(line));
  }
  return text;
}

void check(int status, int expected, sqlite3* plain) {
  if (status != expected) throw std::runtime_error(std::string("plain table: ") + sqlite3_errmsg(plain));
}

constexpr std::string_view plainSchema =
    "CREATE VIRTUAL TABLE plain USING fts5(text, tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3')";

// Screenshots created one second apart from a fixed start, each holding words drawn with a Zipf-like
// spread.
class ScreenshotMaker {
 public:
  explicit ScreenshotMaker(std::uint64_t seed) : random_(seed) {
    std::vector<double> weights(vocabulary().size());
    for (std::size_t rank = 0; rank < weights.size(); ++rank) weights[rank] = 1.0 / static_cast<double>(rank + 1);
    pick_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
  }

  LibrarySidecar screenshot(std::size_t item) {
    std::vector<std::string> words(length_(random_));
    for (std::string& word : words) word = vocabulary()[pick_(random_)];
    const LibrarySidecar::Date start{std::chrono::seconds(1'741'944'413)};
    const auto createdAt = start + std::chrono::seconds(item);
    LibrarySidecar sidecar(Uuid::random(), LibraryItemKind::screenshot, LibrarySidecar::FileState::saved,
                           "Screenshot " + std::to_string(item) + ".png", createdAt, createdAt, 1);
    sidecar.text = LibrarySidecar::TextPart(textOf(words), createdAt);
    return sidecar;
  }

 private:
  std::mt19937_64 random_;
  std::discrete_distribution<std::size_t> pick_;
  std::uniform_int_distribution<std::size_t> length_{50, 300};
};

class Library {
 public:
  Library() {
    ScreenshotMaker maker(20'250'314);
    database_ = *LibraryDatabase::open(folder_ / "Library.sqlite");
    check(sqlite3_open((folder_ / "Plain.sqlite").c_str(), &plain_), SQLITE_OK, plain_);
    check(sqlite3_exec(plain_, (std::string(plainSchema) + "; BEGIN").c_str(), nullptr, nullptr, nullptr), SQLITE_OK,
          plain_);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(plain_, "INSERT INTO plain (text) VALUES (?)", -1, &insert, nullptr), SQLITE_OK, plain_);

    // Items are created one second apart, so the plain table's newest rows are its last.
    auto written = database_->queue->write([&](IndexSession& session) -> Expected<void, DatabaseError> {
      for (std::size_t item = 0; item < itemCount; ++item) {
        const LibrarySidecar sidecar = maker.screenshot(item);
        if (auto inserted = LibraryDatabase::insert(session, sidecar, LibraryFolder::pictures, std::nullopt);
            !inserted) {
          return inserted;
        }
        for (const IndexContent& content : IndexContent::contents(sidecar)) {
          sqlite3_bind_text(insert, 1, content.text.data(), static_cast<int>(content.text.size()), SQLITE_STATIC);
          check(sqlite3_step(insert), SQLITE_DONE, plain_);
          sqlite3_reset(insert);
        }
      }
      return {};
    });
    if (!written) throw std::runtime_error("library index: " + written.error().message);
    sqlite3_finalize(insert);
    check(sqlite3_exec(plain_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, plain_);
  }

  ~Library() { sqlite3_close(plain_); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  std::size_t search(const std::string& typed) const {
    auto hits = LibrarySearch::search(database_, typed, LibraryFilter::all, hitLimit, folders_);
    if (!hits) throw std::runtime_error("search failed: " + typed);
    return hits->size();
  }

  // What a search field shows: the hits shaped into result groups, as the search model does for every
  // answer.
  std::size_t searchAndGroup(const std::string& typed) const {
    auto hits = LibrarySearch::search(database_, typed, LibraryFilter::all, typingLimit, folders_);
    if (!hits) throw std::runtime_error("search failed: " + typed);
    return LibrarySearchResults::groups(*hits).size();
  }

  // The plain table's answer to the same expression, newest first, with the text of every hit read.
  std::size_t plainSearch(const std::string& typed) const { return plainMatch(typed, hitLimit); }
  std::size_t plainTypingSearch(const std::string& typed) const { return plainMatch(typed, typingLimit); }

 private:
  std::size_t plainMatch(const std::string& typed, std::int64_t limit) const {
    const std::string expression = SearchQuery::indexQuery(typed).value_or("");
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(plain_, "SELECT rowid, text FROM plain WHERE plain MATCH ? ORDER BY rowid DESC LIMIT ?",
                             -1, &statement, nullptr),
          SQLITE_OK, plain_);
    sqlite3_bind_text(statement, 1, expression.data(), static_cast<int>(expression.size()), SQLITE_STATIC);
    sqlite3_bind_int64(statement, 2, limit);
    std::size_t hits = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
      ++hits;
    }
    sqlite3_finalize(statement);
    return hits;
  }

  testing::TemporaryFolder folder_;
  std::optional<LibraryDatabase> database_;
  LibraryFolders folders_{folder_ / "Pictures", folder_ / "Movies"};
  sqlite3* plain_ = nullptr;
};

const Library& library() {
  static const Library built;
  return built;
}

constexpr std::size_t fillCount = 2'000;

const std::vector<LibraryDatabase::Entry>& fillEntries() {
  static const std::vector<LibraryDatabase::Entry> entries = [] {
    ScreenshotMaker maker(1'741'944'413);
    std::vector<LibraryDatabase::Entry> made;
    for (std::size_t item = 0; item < fillCount; ++item) {
      made.push_back({maker.screenshot(item), LibraryFolder::pictures, 1.0});
    }
    // Sidecars are read in the order of their names, which have nothing to do with their dates.
    std::ranges::shuffle(made, std::mt19937_64(2'000));
    return made;
  }();
  return entries;
}

// Each run fills a new database file; making and removing it is outside the clock.
void fillIndex(benchmark::State& state) {
  const auto& entries = fillEntries();
  for (auto _ : state) {
    state.PauseTiming();
    {
      const testing::TemporaryFolder folder;
      const LibraryDatabase database = *LibraryDatabase::open(folder / "Fill.sqlite");
      state.ResumeTiming();
      auto written = database.queue->write(
          [&](IndexSession& session) { return LibraryDatabase::wipeAndInsert(session, entries); });
      if (!written) throw std::runtime_error("fill failed: " + written.error().message);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(entries.size() * state.iterations()), benchmark::Counter::kIsRate);
}

// The same texts, cut from the sidecars before the clock starts, into a plain full-text table with one
// prepared statement in one transaction, and the same journal and synchronisation as the index.
void fillPlain(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const LibraryDatabase::Entry& entry : fillEntries()) {
    for (IndexContent& content : IndexContent::contents(entry.sidecar)) texts.push_back(std::move(content.text));
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      const testing::TemporaryFolder folder;
      sqlite3* plain = nullptr;
      check(sqlite3_open((folder / "Fill.sqlite").c_str(), &plain), SQLITE_OK, plain);
      const std::string setup = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; " + std::string(plainSchema);
      check(sqlite3_exec(plain, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK, plain);
      state.ResumeTiming();
      check(sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, plain);
      sqlite3_stmt* insert = nullptr;
      check(sqlite3_prepare_v2(plain, "INSERT INTO plain (text) VALUES (?)", -1, &insert, nullptr), SQLITE_OK, plain);
      for (const std::string& text : texts) {
        sqlite3_bind_text(insert, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        check(sqlite3_step(insert), SQLITE_DONE, plain);
        sqlite3_reset(insert);
      }
      sqlite3_finalize(insert);
      check(sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, plain);
      state.PauseTiming();
      sqlite3_close(plain);
    }
    state.ResumeTiming();
  }
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(fillCount * state.iterations()), benchmark::Counter::kIsRate);
}

struct Query {
  std::string name;
  std::string typed;
};

std::vector<Query> queries() {
  return {
      {"rare word", rarestWord()},
      {"two words", wordFrom(100) + " " + wordFrom(1000)},
      {"three-letter prefix", vocabulary()[5].substr(0, 3)},
      {"common word", wordFrom(0)},
  };
}

using Searching = std::size_t (Library::*)(const std::string&) const;

void run(benchmark::State& state, const std::string& typed, Searching search) {
  // Filled before the clock starts: the first run of a benchmark sets how often it is repeated.
  const Library& built = library();
  std::size_t hits = 0;
  for (auto _ : state) hits = (built.*search)(typed);
  state.counters["hits"] = static_cast<double>(hits);
  state.SetLabel(typed);
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("index fill 2000 items", fillIndex)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("index fill 2000 items/reference", fillPlain)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  for (const Query& query : queries()) {
    for (const auto& [name, search] :
         {std::pair{"search/" + query.name, Searching{&Library::search}},
          std::pair{"search/" + query.name + "/reference", Searching{&Library::plainSearch}}}) {
      benchmark::RegisterBenchmark(name.c_str(), [typed = query.typed, search = search](benchmark::State& state) {
        run(state, typed, search);
      })->Unit(benchmark::kMillisecond);
    }
  }
  // Typing a frequent word of the library letter by letter: every prefix is asked as it is typed.
  const std::string word = wordFrom(10);
  for (std::size_t length = 1; length <= std::min<std::size_t>(word.size(), 6); ++length) {
    const std::string typed = word.substr(0, length);
    for (const auto& [name, search] :
         {std::pair{"search/typing " + std::to_string(length), Searching{&Library::searchAndGroup}},
          std::pair{"search/typing " + std::to_string(length) + "/reference",
                    Searching{&Library::plainTypingSearch}}}) {
      benchmark::RegisterBenchmark(name.c_str(), [typed, search = search](benchmark::State& state) {
        run(state, typed, search);
      })->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace quorvel
