// The search read of the index. The owner rows of the matches come first, newest first: the full-text
// table is scanned in descending row number, which follows the items' dates in steps, and the scan
// ends once the wanted number of rows is reached and the step of the last of them is passed. The rows
// read are put in the order of date (newest first), item, source and row number, and the first
// `limit` kept; owner rows whose values cannot be read are passed over. Only then are the texts and
// items of those rows read.
#include "LibraryIndex/Database/LibraryDatabase.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "LibraryIndex/Database/ContentRowIDs.h"
#include "LibraryIndex/Search/SearchMarker.h"

namespace quorvel {
namespace {

struct OwnerRow {
  std::int64_t contentID = 0;
  double createdAt = 0;
  std::string item;
  std::int64_t sourceNumber = 0;

  // Newest first, then by item, source and row number.
  bool operator<(const OwnerRow& other) const {
    if (createdAt != other.createdAt) return createdAt > other.createdAt;
    if (const int items = item.compare(other.item); items != 0) return items < 0;
    if (sourceNumber != other.sourceNumber) return sourceNumber < other.sourceNumber;
    return contentID < other.contentID;
  }
};

struct ContentRow {
  std::vector<SearchMarker::Mark> marks;
  std::string units;
};

Expected<std::vector<OwnerRow>, DatabaseError> ownerRows(IndexSession& session, std::string_view matchExpression,
                                                         LibraryFilter filter, std::int64_t limit) {
  std::string sql =
      "SELECT content.rowid, owner.createdAt, owner.item, owner.source FROM content "
      "CROSS JOIN owner ON owner.id = content.rowid WHERE content MATCH ? ";
  std::vector<SqlValue> arguments{std::string(matchExpression)};
  if (const auto kinds = LibraryDatabase::kindsClause(filter, "owner.kind")) {
    sql += "AND " + kinds->clause + " ";
    for (const std::string& kind : kinds->arguments) arguments.emplace_back(kind);
  }
  sql += "ORDER BY content.rowid DESC";

  std::vector<OwnerRow> owners;
  std::optional<std::int64_t> lastStep;
  const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
  const auto scanned = session.visitRows(sql, arguments, [&](const SqlRow& row) {
    if (wanted == 0) return false;
    const auto contentID = row.integer(0);
    const auto createdAt = row.real(1);
    auto item = row.text(2);
    const auto source = row.integer(3);
    if (!contentID || !createdAt || !item || !source) return true;
    const std::int64_t step = ContentRowIDs::stepOf(*contentID);
    if (lastStep && step < *lastStep) return false;
    owners.push_back({*contentID, *createdAt, std::move(*item), *source});
    if (!lastStep && owners.size() == wanted) lastStep = step;
    return true;
  });
  if (!scanned) return unexpected(scanned.error());
  std::sort(owners.begin(), owners.end());
  if (owners.size() > wanted) owners.resize(wanted);
  return owners;
}

// Identifiers per detail read. A read for fewer repeats its first identifier in the places left, so
// that one statement text serves every page.
constexpr std::size_t idsPerRead = 32;

// The rows of `select` + " IN (?,...)" for the identifiers, a batch at a time.
Expected<void, DatabaseError> readByIDs(IndexSession& session, std::string_view select,
                                        const std::vector<SqlValue>& ids,
                                        const std::function<void(const SqlRow&)>& use) {
  std::string sql(select);
  sql += " IN (";
  for (std::size_t i = 0; i < idsPerRead; ++i) sql += i == 0 ? "?" : ",?";
  sql += ")";
  for (std::size_t begin = 0; begin < ids.size(); begin += idsPerRead) {
    std::vector<SqlValue> batch(idsPerRead, ids[begin]);
    std::copy(ids.begin() + static_cast<std::ptrdiff_t>(begin),
              ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), begin + idsPerRead)), batch.begin());
    const auto read = session.visitRows(sql, batch, [&use](const SqlRow& row) {
      use(row);
      return true;
    });
    if (!read) return read;
  }
  return {};
}

Expected<std::map<std::int64_t, ContentRow>, DatabaseError> contentRows(IndexSession& session,
                                                                        const std::vector<OwnerRow>& owners,
                                                                        const SearchMarker& marker) {
  std::vector<SqlValue> ids;
  for (const OwnerRow& owner : owners) ids.emplace_back(owner.contentID);
  std::map<std::int64_t, ContentRow> contents;
  const auto read =
      readByIDs(session, "SELECT rowid, text, units FROM content WHERE rowid", ids, [&](const SqlRow& row) {
        const auto rowID = row.integer(0);
        if (!rowID) return;
        const std::string text = row.text(1).value_or("");
        contents[*rowID] = ContentRow{marker.marks(text, SearchHit::maximumMatches), row.blob(2).value_or("")};
      });
  if (!read) return unexpected(read.error());
  return contents;
}

// Keyed by the identifier text as the owner rows hold it; an item row whose identifier is not written
// in its usual form is left out.
Expected<std::map<std::string, LibraryItem>, DatabaseError> itemRows(IndexSession& session,
                                                                     const std::vector<OwnerRow>& owners,
                                                                     const LibraryFolders& folders) {
  std::set<std::string> distinct;
  for (const OwnerRow& owner : owners) distinct.insert(owner.item);
  const std::vector<SqlValue> ids(distinct.begin(), distinct.end());
  std::map<std::string, LibraryItem> items;
  const auto read = readByIDs(session, "SELECT * FROM item WHERE id", ids, [&](const SqlRow& row) {
    if (auto item = LibraryDatabase::libraryItem(row, folders)) {
      std::string key = item->id.text();
      items.insert_or_assign(std::move(key), std::move(*item));
    }
  });
  if (!read) return unexpected(read.error());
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
    const auto item = items->find(owner.item);
    const auto content = contents->find(owner.contentID);
    const auto source = searchSource(owner.sourceNumber);
    if (item == items->end() || content == contents->end() || !source) continue;
    hits.push_back(
        SearchHit{item->second, *source, SearchMatch::matches(content->second.marks, content->second.units, *source)});
  }
  return hits;
}

}  // namespace quorvel
