/*
 * Parses string tables from JSON and keeps them in one process-wide registry, which loads the
 * compiled-in tables at first use. Those tables and the JSON given to add() go through the same
 * parse(), so both obey the same rules. add() parses before it touches the registry, so a refused
 * text never leaves a table half changed. A lookup matches name, locale and key exactly; a miss
 * gives nullopt, and any fallback is left to the caller.
 */
#include "ProductUI/Models/Texts/TextTables.h"

#include <nlohmann/json.hpp>

#include <array>
#include <mutex>
#include <utility>

#include "ProductUI/Models/Texts/EmbeddedTextTables.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel::TextTables {

namespace {

constexpr std::array<std::string_view, 6> pluralCategories{"zero", "one", "two", "few", "many", "other"};

bool isPluralCategory(std::string_view name) {
  for (auto category : pluralCategories) {
    if (category == name) return true;
  }
  return false;
}

// A string becomes a wording without plural forms, an object one with an empty text. The first
// fault ends the reading, and its message names the key. {"one": "1 file", "other": "many files"}
// gives two forms, while {"one": "1 file"} and the empty object are refused for want of "other".
Expected<Wording, std::string> parseWording(const std::string& key, const nlohmann::json& value) {
  if (value.is_string()) return Wording{value.get<std::string>(), {}};
  if (!value.is_object()) return unexpected("\"" + key + "\" is neither a text nor plural forms");
  Wording wording;
  for (const auto& [category, text] : value.items()) {
    if (!isPluralCategory(category))
      return unexpected("\"" + key + "\" has an unknown plural form \"" + category + "\"");
    if (!text.is_string()) return unexpected("\"" + key + "\" has a plural form that is not a text");
    wording.pluralForms.emplace(category, text.get<std::string>());
  }
  if (!wording.pluralForms.contains("other")) return unexpected("\"" + key + "\" has plural forms without \"other\"");
  return wording;
}

// Tables by name and locale. Nodes of std::map stay where they are, and wordings are copied out under
// the lock, so adding a table while another thread resolves a text is safe.
class Registry {
 public:
  // The static is built at the first call, and concurrent first callers wait until its constructor
  // is done, so loading the compiled-in tables takes no lock.
  static Registry& shared() {
    static Registry registry;
    return registry;
  }

  std::optional<Wording> wording(std::string_view name, std::string_view locale, std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto table = tables_.find(std::pair(name, locale));
    if (table == tables_.end()) return std::nullopt;
    const auto found = table->second.find(key);
    if (found == table->second.end()) return std::nullopt;
    return found->second;
  }

  std::optional<Table> table(std::string_view name, std::string_view locale) {
    std::lock_guard lock(mutex_);
    const auto table = tables_.find(std::pair(name, locale));
    if (table == tables_.end()) return std::nullopt;
    return table->second;
  }

  std::vector<std::string> names(std::string_view locale) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    // The map is ordered by name before locale, so the names come out sorted, and none repeats
    // within one locale.
    for (const auto& [id, table] : tables_) {
      if (id.second == locale) result.push_back(id.first);
    }
    return result;
  }

  // A new pair of name and locale starts from an empty table. Stored keys that the new table lacks
  // stay: {a, b} merged with {b, c} holds a, the new b, and c.
  void merge(std::string_view name, std::string_view locale, Table table) {
    std::lock_guard lock(mutex_);
    auto& target = tables_[std::pair(std::string(name), std::string(locale))];
    for (auto& [key, wording] : table) target.insert_or_assign(key, std::move(wording));
  }

 private:
  // Both sides are compared as views, so find() takes a pair of string_view without building
  // strings.
  struct Less {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::pair<std::string_view, std::string_view>(a.first, a.second) <
             std::pair<std::string_view, std::string_view>(b.first, b.second);
    }
  };

  // A compiled-in table that does not parse is left out with a log line: the texts then read English
  // or their keys, and the program goes on.
  Registry() {
    for (const auto& embedded : embeddedTextTables()) {
      auto parsed = parse(embedded.json);
      if (!parsed) {
        QuorvelCore::logger("ProductUI")
            ->error("string table {}/{} unreadable: {}", embedded.locale, embedded.table, parsed.error());
        continue;
      }
      tables_[std::pair(std::string(embedded.table), std::string(embedded.locale))] = std::move(*parsed);
    }
  }

  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Table, Less> tables_;
};

}  // namespace

// One refused wording refuses the whole table: the part read so far is dropped, and the caller
// gets that wording's reason.
Expected<Table, std::string> parse(std::string_view json) {
  auto document = Json::parse(json);
  if (!document) return unexpected(document.error().reason());
  if (!document->is_object()) return unexpected(std::string("a string table is a JSON object"));
  Table table;
  for (const auto& [key, value] : document->items()) {
    auto wording = parseWording(key, value);
    if (!wording) return unexpected(wording.error());
    table.emplace(key, std::move(*wording));
  }
  return table;
}

std::optional<Wording> wording(std::string_view table, std::string_view locale, std::string_view key) {
  return Registry::shared().wording(table, locale, key);
}

std::optional<Table> table(std::string_view name, std::string_view locale) {
  return Registry::shared().table(name, locale);
}

std::vector<std::string> names(std::string_view locale) { return Registry::shared().names(locale); }

Expected<void, std::string> add(std::string_view name, std::string_view locale, std::string_view json) {
  auto parsed = parse(json);
  if (!parsed) return unexpected(parsed.error());
  Registry::shared().merge(name, locale, std::move(*parsed));
  return {};
}

}  // namespace quorvel::TextTables
