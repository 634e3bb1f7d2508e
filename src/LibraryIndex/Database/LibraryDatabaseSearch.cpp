// The search read of the index: owner rows, content rows and item rows, assembled into hits.
#include "LibraryIndex/Database/LibraryDatabase.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "LibraryIndex/Search/SearchMarker.h"

namespace quorvel {
namespace {

// Ids per statement, well below SQLite's limit on arguments.
constexpr std::size_t idsPerStatement = 500;

struct OwnerRow {
  std::int64_t contentID = 0;
  std::optional<std::string> item;
  // Nothing for a number that names no source.
  std::optional<SearchSource> source;
};

struct ContentRow {
  std::vector<SearchMarker::Mark> marks;
  std::string units;
};

std::string placeholders(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ",?";
  return text;
}

Expected<std::vector<OwnerRow>, DatabaseError> ownerRows(IndexSession& session, std::string_view matchExpression,
                                                         LibraryFilter filter, std::int64_t limit) {
  std::string sql =
      "SELECT owner.id, owner.item, owner.source FROM content JOIN owner ON owner.id = content.rowid "
      "WHERE content MATCH ? ";
  std::vector<SqlValue> arguments{std::string(matchExpression)};
  if (const auto kinds = LibraryDatabase::kindsClause(filter, "owner.kind")) {
    sql += "AND " + kinds->clause + " ";
    for (const std::string& kind : kinds->arguments) arguments.emplace_back(kind);
  }
  sql += "ORDER BY owner.createdAt DESC, owner.item, owner.source LIMIT ?";
  arguments.emplace_back(std::max<std::int64_t>(limit, 0));
  auto rows = session.fetchAll(sql, arguments);
  if (!rows) return unexpected(rows.error());
  std::vector<OwnerRow> owners;
  for (const SqlRow& row : *rows) {
    const auto id = row.integer(0);
    const auto source = row.integer(2);
    if (id) owners.push_back({*id, row.text(1), source ? searchSource(*source) : std::nullopt});
  }
  return owners;
}

// The ids come from the index itself and are written as integers: nothing typed reaches the statement.
Expected<std::map<std::int64_t, ContentRow>, DatabaseError> contentRows(IndexSession& session,
                                                                        const std::vector<OwnerRow>& owners,
                                                                        const SearchMarker& marker) {
  std::map<std::int64_t, ContentRow> contents;
  for (std::size_t begin = 0; begin < owners.size(); begin += idsPerStatement) {
    std::string sql = "SELECT rowid, text, units FROM content WHERE rowid IN (";
    const std::size_t end = std::min(owners.size(), begin + idsPerStatement);
    for (std::size_t i = begin; i < end; ++i) {
      if (i > begin) sql += ',';
      sql += std::to_string(owners[i].contentID);
    }
    sql += ")";
    auto rows = session.fetchAll(sql);
    if (!rows) return unexpected(rows.error());
    for (const SqlRow& row : *rows) {
      const auto rowID = row.integer(0);
      if (!rowID) continue;
      const std::string text = row.text(1).value_or("");
      contents[*rowID] = ContentRow{marker.marks(text, SearchHit::maximumMatches), row.blob(2).value_or("")};
    }
  }
  return contents;
}

Expected<std::map<std::string, LibraryItem>, DatabaseError> itemRows(IndexSession& session,
                                                                     const std::vector<OwnerRow>& owners,
                                                                     const LibraryFolders& folders) {
  std::set<std::string> distinct;
  for (const OwnerRow& owner : owners) {
    if (owner.item) distinct.insert(*owner.item);
  }
  const std::vector<std::string> ids(distinct.begin(), distinct.end());
  std::map<std::string, LibraryItem> items;
  for (std::size_t begin = 0; begin < ids.size(); begin += idsPerStatement) {
    const std::size_t end = std::min(ids.size(), begin + idsPerStatement);
    const std::vector<SqlValue> arguments(ids.begin() + static_cast<std::ptrdiff_t>(begin),
                                          ids.begin() + static_cast<std::ptrdiff_t>(end));
    auto rows = session.fetchAll("SELECT * FROM item WHERE id IN (" + placeholders(end - begin) + ")", arguments);
    if (!rows) return unexpected(rows.error());
    for (const SqlRow& row : *rows) {
      if (auto item = LibraryDatabase::libraryItem(row, folders)) {
        std::string key = item->id.text();
        items.insert_or_assign(std::move(key), std::move(*item));
      }
    }
  }
  return items;
}

}  // namespace

Expected<std::vector<SearchHit>, DatabaseError> LibraryDatabase::search(IndexSession& session,
                                                                        std::string_view matchExpression,
                                                                        LibraryFilter filter, std::int64_t limit,
                                                                        const std::vector<SearchQuery::Term>& terms,
                                                                        const LibraryFolders& folders) {
  auto owners = ownerRows(session, matchExpression, filter, limit);
  if (!owners) return unexpected(owners.error());
  if (owners->empty()) return std::vector<SearchHit>();

  auto marker = SearchMarker::make(session, terms);
  if (!marker) return unexpected(marker.error());
  auto contents = contentRows(session, *owners, *marker);
  if (!contents) return unexpected(contents.error());
  auto items = itemRows(session, *owners, folders);
  if (!items) return unexpected(items.error());

  std::vector<SearchHit> hits;
  for (const OwnerRow& owner : *owners) {
    const auto item = owner.item ? items->find(*owner.item) : items->end();
    const auto content = contents->find(owner.contentID);
    if (item == items->end() || content == contents->end()) continue;
    if (!owner.source) continue;
    hits.push_back(SearchHit{item->second, *owner.source,
                             SearchMatch::matches(content->second.marks, content->second.units, *owner.source)});
  }
  return hits;
}

}  // namespace quorvel
