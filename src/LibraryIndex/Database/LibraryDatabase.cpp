/*
 * Opens, fills and reads the SQLite index that mirrors the library's sidecars. Opening ends with
 * either a usable existing file or a freshly created schema, and isNew tells the caller which.
 * Writes go through insert, which clears an item's rows from the three tables before adding them
 * again, so writing an item twice does not double it. Reads turn rows back into values through
 * itemOf and knownOf, which drop a row they cannot convert instead of failing the whole read. A
 * full-text row and its owner row share one number, and that number is the only link from an item
 * to its texts.
 */
#include "LibraryIndex/Database/LibraryDatabase.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "LibraryIndex/Database/ContentRowIDs.h"
#include "LibraryIndex/Database/IndexContent.h"
#include "LibraryIndex/LibraryIndexModule.h"
#include "LibraryIndex/Items/LibraryDates.h"
#include "LibraryIndex/Search/LibraryExcerpt.h"
#include "Library/LibraryPathRules.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// The columns shotText, transcript, screenText and seriesText hold the name of an indexing state;
// the recognised words themselves are in the content table. Each index fits a query below:
// item_by_date the order of items and allItems, item_by_kind the same order within one kind,
// item_by_place the lookup in itemID. Changing a column here also touches insertItemStatement and
// ItemColumns, and calls for a new schemaVersion, since open keeps a file whose version matches.
constexpr std::string_view itemTableScript =
    "CREATE TABLE item (\n"
    "    id TEXT PRIMARY KEY NOT NULL,\n"
    "    kind TEXT NOT NULL,\n"
    "    folder TEXT NOT NULL,\n"
    "    path TEXT NOT NULL,\n"
    "    createdAt REAL NOT NULL,\n"
    "    sizeBytes INTEGER NOT NULL,\n"
    "    modifiedAt REAL,\n"
    "    appName TEXT,\n"
    "    duration REAL,\n"
    "    pixelWidth INTEGER,\n"
    "    pixelHeight INTEGER,\n"
    "    shotText TEXT,\n"
    "    transcript TEXT,\n"
    "    screenText TEXT,\n"
    "    sidecarStamp REAL,\n"
    "    firstWords TEXT,\n"
    "    seriesText TEXT,\n"
    "    series TEXT\n"
    ") WITHOUT ROWID;\n"
    "CREATE INDEX item_by_date ON item (createdAt DESC, id);\n"
    "CREATE INDEX item_by_kind ON item (kind, createdAt DESC, id);\n"
    "CREATE INDEX item_by_place ON item (folder, path);\n";

// Values are bound by position, so these eighteen columns must stay in the order of the value list
// in insert.
constexpr std::string_view insertItemStatement =
    "INSERT INTO item (id, kind, folder, path, createdAt, sizeBytes, modifiedAt, appName, duration,\n"
    "    pixelWidth, pixelHeight, shotText, transcript, screenText, sidecarStamp, firstWords, seriesText,\n"
    "    series)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// knownOf reads these columns by number, so their order is fixed; knownRow appends its own WHERE
// to this text.
constexpr std::string_view knownColumns = "SELECT id, folder, path, sizeBytes, modifiedAt, sidecarStamp FROM item";

// The copy lets the bound value outlive the characters the view points at.
SqlValue text(std::string_view value) { return std::string(value); }

// An absent state is stored as NULL, which itemOf reads back as no state.
SqlValue stateValue(const std::optional<IndexingState>& state) {
  if (!state) return SqlNull{};
  return text(toString(*state));
}

SqlValue dateValue(const std::optional<LibrarySidecar::Date>& date) {
  if (!date) return SqlNull{};
  return LibraryDates::secondsSince1970(*date);
}

// Expects the columns in the order of knownColumns. Identifier, folder, path and size are
// required; the two times may be NULL and then stay absent.
std::optional<LibraryDatabase::Known> knownOf(const SqlRow& row) {
  const auto id = row.text(0);
  // A NULL identifier is turned into a parse error here, so the single test of parsedID below
  // covers both a missing and a malformed one.
  const auto parsedID = id ? Uuid::parse(*id) : unexpected(UuidError{});
  const auto folder = row.text(1);
  const auto parsedFolder = folder ? libraryFolderFromString(*folder) : std::nullopt;
  const auto path = row.text(2);
  const auto sizeBytes = row.integer(3);
  if (!parsedID || !parsedFolder || !path || !LibraryPathRules::isRelativeLibraryPath(*path) || !sizeBytes) {
    return std::nullopt;
  }
  return LibraryDatabase::Known{*parsedID, *parsedFolder, *path, *sizeBytes, row.real(4), row.real(5)};
}

// A statement with an optional kind condition between its head and its tail.
std::string withKinds(std::string_view head, const std::optional<LibraryDatabase::KindsClause>& kinds,
                      std::string_view tail, std::vector<SqlValue>& arguments) {
  // The kinds are appended to the arguments here, so a caller must add the values of its tail
  // after this call. For a filter of two kinds, items ends up with kind, kind, limit, offset, in
  // the order of the question marks. The tail has to bring its own leading space.
  std::string sql(head);
  if (kinds) {
    sql += " WHERE ";
    sql += kinds->clause;
    for (const std::string& kind : kinds->arguments) arguments.emplace_back(kind);
  }
  sql += tail;
  return sql;
}

// Where each column of an item row stands. Looked up by name once per statement: a whole library
// read 18 names a row, a list of 100,000 items 1.8 million lookups.
struct ItemColumns {
  // Holding the list of names keeps its address from being reused, so the comparison in itemsOf
  // can tell by pointer whether the positions still apply.
  std::shared_ptr<const std::vector<std::string>> names;
  std::optional<std::size_t> id, kind, folder, path, createdAt, sizeBytes, appName, duration, pixelWidth, pixelHeight,
      shotText, transcript, screenText, seriesText, firstWords, series;

  // The initialisers are matched to the members by position, so both lists must keep the same
  // order; the order in the table does not matter, as each column is found by name.
  static ItemColumns of(const SqlRow& row) {
    return {row.names(),           row.indexOf("id"),          row.indexOf("kind"),       row.indexOf("folder"),
            row.indexOf("path"),   row.indexOf("createdAt"),   row.indexOf("sizeBytes"),  row.indexOf("appName"),
            row.indexOf("duration"), row.indexOf("pixelWidth"), row.indexOf("pixelHeight"), row.indexOf("shotText"),
            row.indexOf("transcript"), row.indexOf("screenText"), row.indexOf("seriesText"), row.indexOf("firstWords"),
            row.indexOf("series")};
  }
};

// A column that the statement did not select is treated like a NULL. Without a valid identifier,
// kind, folder, path, date or size there is no item; every other field may be absent.
std::optional<LibraryItem> itemOf(const SqlRow& row, const ItemColumns& columns, const LibraryFolders& folders) {
  const auto text = [&row](std::optional<std::size_t> at) { return at ? row.text(*at) : std::nullopt; };
  const auto real = [&row](std::optional<std::size_t> at) { return at ? row.real(*at) : std::nullopt; };
  const auto integer = [&row](std::optional<std::size_t> at) { return at ? row.integer(*at) : std::nullopt; };
  const auto id = text(columns.id);
  const auto parsedID = id ? Uuid::parse(*id) : unexpected(UuidError{});
  const auto kindText = text(columns.kind);
  const auto kind = kindText ? libraryItemKindFromString(*kindText) : std::nullopt;
  const auto folderText = text(columns.folder);
  const auto folder = folderText ? libraryFolderFromString(*folderText) : std::nullopt;
  const auto path = text(columns.path);
  const auto createdAtSeconds = real(columns.createdAt);
  const auto createdAt = createdAtSeconds ? LibraryDates::fromSecondsSince1970(*createdAtSeconds) : std::nullopt;
  const auto sizeBytes = integer(columns.sizeBytes);
  // The path is checked before it is joined to its folder below, because joining an absolute path
  // with std::filesystem would discard the folder.
  if (!parsedID || !kind || !folder || !path || !LibraryPathRules::isRelativeLibraryPath(*path) || !createdAt ||
      !sizeBytes) {
    return std::nullopt;
  }

  std::optional<SeriesFacts> series;
  if (const auto seriesText = text(columns.series)) {
    if (const auto json = Json::parse(*seriesText)) {
      // Text can be valid JSON and still lack a key or hold a wrong type, which makes get throw.
      // Catching it here costs the item only its series facts and keeps the exception from passing
      // through the row visit.
      try {
        series = json->get<SeriesFacts>();
      } catch (const nlohmann::json::exception&) {
        series.reset();
      }
    }
  }
  // A state name that is not recognised reads as no state and does not reject the row.
  const auto state = [&text](std::optional<std::size_t> at) -> std::optional<IndexingState> {
    const auto raw = text(at);
    return raw ? indexingStateFromString(*raw) : std::nullopt;
  };
  return LibraryItem{*parsedID,
                     *kind,
                     folders.url(*folder) / *path,
                     *createdAt,
                     *sizeBytes,
                     text(columns.appName),
                     real(columns.duration),
                     integer(columns.pixelWidth),
                     integer(columns.pixelHeight),
                     ItemIndexing{state(columns.shotText), state(columns.transcript), state(columns.screenText),
                                  state(columns.seriesText)},
                     text(columns.firstWords),
                     std::move(series)};
}

// The items of the rows as they are stepped to, without holding the rows.
Expected<std::vector<LibraryItem>, DatabaseError> itemsOf(IndexSession& session, std::string_view sql,
                                                          const std::vector<SqlValue>& arguments,
                                                          const LibraryFolders& folders) {
  std::vector<LibraryItem> items;
  std::optional<ItemColumns> columns;
  const auto read = session.visitRows(sql, arguments, [&](const SqlRow& row) {
    // The columns are looked up at the first row and again only when a row brings another list of
    // names.
    if (!columns || columns->names != row.names()) columns = ItemColumns::of(row);
    if (auto item = itemOf(row, *columns, folders)) items.push_back(std::move(*item));
    return true;
  });
  if (!read) return unexpected(read.error());
  return items;
}

}  // namespace

// Tries an existing file first, migrating it where that is possible, and falls back to making a
// new one. Trouble with the existing file never reaches the caller, only leads to that fallback;
// errors come from making the folder or from creating the new database.
Expected<LibraryDatabase, LibraryIndexError> LibraryDatabase::open(const std::optional<std::filesystem::path>& file) {
  if (!file) {
    auto connection = IndexConnection::openInMemory();
    if (!connection) return unexpected(LibraryIndexError::from(connection.error()));
    auto created = (*connection)->write(createSchema);
    if (!created) return unexpected(LibraryIndexError::from(created.error()));
    return LibraryDatabase{std::move(*connection), true};
  }

  // A bare file name has no parent path, so there is no folder to make.
  if (file->has_parent_path()) {
    if (auto made = FileSystemCalls::live().makeFolders(file->parent_path(), 0777); !made) {
      return unexpected(LibraryIndexError::fromErrorNumber(made.error()));
    }
  }

  // The connection belongs to this block, so leaving it without returning releases it before the
  // files are unlinked.
  if (auto existing = IndexConnection::open(*file)) {
    const auto version =
        (*existing)->read([](IndexSession& session) { return session.fetchOne("PRAGMA user_version"); });
    // A failed read leaves this empty, which equals no version. A database whose version was never
    // set reports 0. Both fail the tests below and are made anew.
    const std::optional<std::int64_t> found = version && *version ? (*version)->integer(0) : std::nullopt;
    bool current = found == schemaVersion;
    if (found == 4) {
      const auto migrated = (*existing)->write(migrateFromVersion4);
      if (migrated) {
        LibraryIndexModule::logger()->info("index brought from version 4 to {}", schemaVersion);
      } else {
        LibraryIndexModule::logger()->warn("index of version 4 not migrated ({}); it is made anew",
                                           migrated.error().message);
      }
      // A migrated file gets no shortcut: it must still pass the probe below like one that was
      // current from the start.
      current = migrated.has_value();
    }
    if (current) {
      // The version number says nothing about whether the full-text table can be read, so one real
      // query is run against it. An empty table passes, because its count of 0 is still an
      // integer.
      const auto probe =
          (*existing)->read([](IndexSession& session) { return session.fetchOne("SELECT count(*) FROM content"); });
      if (probe && *probe && (*probe)->integer(0)) return LibraryDatabase{std::move(*existing), false};
    }
  }

  // Every connection to the old file is gone by now. unlink(2) removes a link in the file's place
  // rather than what it points at; a companion that is not there is no failure.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((file->string() + suffix).c_str());

  // From here on there is nothing to fall back to, so a failure is returned.
  auto connection = IndexConnection::open(*file);
  if (!connection) return unexpected(LibraryIndexError::from(connection.error()));
  auto created = (*connection)->write(createSchema);
  if (!created) return unexpected(LibraryIndexError::from(created.error()));
  return LibraryDatabase{std::move(*connection), true};
}

// The table helpers return statements without a closing semicolon, so the separators are added
// here. The version is set last, after the statements for the tables and indexes.
Expected<void, DatabaseError> LibraryDatabase::createSchema(IndexSession& session) {
  std::string script(itemTableScript);
  script += contentTable("content") + ";\n" + ownerTable("owner") + ";\n";
  script += ownerIndex;
  script += ";\nPRAGMA user_version = " + std::to_string(schemaVersion);
  return session.executeScript(script);
}

// The units are stored beside the text but not searched. The tokenizer folds case and strips
// diacritics, so "cafe" finds "Café", and the prefix option keeps extra indexes for beginnings of
// two and three characters. The name is put into the statement as it stands, so it must be a plain
// identifier such as "content".
std::string LibraryDatabase::contentTable(std::string_view name) {
  return "CREATE VIRTUAL TABLE " + std::string(name) +
         " USING fts5(\n"
         "    text, units UNINDEXED, tokenize = 'unicode61 remove_diacritics 2',\n"
         "    prefix = '2 3')";
}

// The id is the rowid of the matching content row. Kind and date repeat those of the item so that
// a search can filter and order its matches without reading the item table.
std::string LibraryDatabase::ownerTable(std::string_view name) {
  return "CREATE TABLE " + std::string(name) +
         " (\n"
         "    id INTEGER PRIMARY KEY,\n"
         "    item TEXT NOT NULL,\n"
         "    source INTEGER NOT NULL,\n"
         "    kind TEXT NOT NULL,\n"
         "    createdAt REAL NOT NULL\n"
         ")";
}

Expected<void, DatabaseError> LibraryDatabase::insert(IndexSession& session, const LibrarySidecar& sidecar,
                                                      LibraryFolder folder, std::optional<double> stamp) {
  // Old rows go first even when the sidecar is unlisted, since the item may have been listed at an
  // earlier write.
  if (auto deleted = deleteItem(session, sidecar.id); !deleted) return deleted;
  if (!sidecar.isListed()) return {};

  const std::vector<IndexContent> contents = IndexContent::contents(sidecar);
  std::optional<std::string> excerpt;
  // The excerpt comes from the first text that yields one, in the order of contents: if the
  // screenshot text gives no words, the transcript is asked next. If none does, firstWords is
  // stored as NULL.
  for (const IndexContent& content : contents) {
    excerpt = LibraryExcerpt::firstWords(content.text);
    if (excerpt) break;
  }
  const std::string id = sidecar.id.text();
  const double createdAt = LibraryDates::secondsSince1970(sidecar.createdAt);
  auto inserted = session.execute(
      insertItemStatement,
      {id, text(toString(sidecar.kind)), text(toString(folder)), *sidecar.file, createdAt, sidecar.sizeBytes,
       dateValue(sidecar.fileModifiedAt), sqlValue(sidecar.appName), sqlValue(sidecar.durationSeconds),
       sqlValue(sidecar.pixelWidth), sqlValue(sidecar.pixelHeight), stateValue(sidecar.indexing.shotText),
       stateValue(sidecar.indexing.transcript), stateValue(sidecar.indexing.screenText), sqlValue(stamp),
       sqlValue(excerpt), stateValue(sidecar.indexing.seriesText), sqlValue(seriesJSON(sidecar.series))});
  if (!inserted) return inserted;

  for (const IndexContent& content : contents) {
    // One number serves as both content.rowid and owner.id. It is requested inside the loop, so
    // that each text of an item gets its own.
    const auto rowID = ContentRowIDs::next(session, createdAt);
    if (!rowID) return unexpected(rowID.error());
    // The units are bound as a blob because the search reads them back as one.
    auto row = session.execute("INSERT INTO content (rowid, text, units) VALUES (?, ?, ?)",
                               {*rowID, content.text, SqlBlob{content.units}});
    if (!row) return row;
    auto owner =
        session.execute("INSERT INTO owner (id, item, source, kind, createdAt) VALUES (?, ?, ?, ?, ?)",
                        {*rowID, id, std::int64_t{rawValue(content.source)}, text(toString(sidecar.kind)), createdAt});
    if (!owner) return owner;
  }
  return {};
}

// The full-text table writes out what it holds in memory whenever a row comes with a lower number than
// the row before, so a fill in any other order than by date would write it out for nearly every item.
Expected<void, DatabaseError> LibraryDatabase::insertAll(IndexSession& session, const std::vector<Entry>& entries) {
  // Two passes drop repeated items without losing the order of the entries: the first remembers
  // the last entry of each item, the second keeps an entry only if it is that one. For entries A1,
  // B, A2 this leaves B, A2. The pointers refer into the caller's vector, so no entry is copied.
  std::unordered_map<Uuid, const Entry*> lastOfItem;
  for (const Entry& entry : entries) lastOfItem.insert_or_assign(entry.sidecar.id, &entry);
  std::vector<const Entry*> ordered;
  ordered.reserve(lastOfItem.size());
  for (const Entry& entry : entries) {
    if (lastOfItem.at(entry.sidecar.id) == &entry) ordered.push_back(&entry);
  }
  // A stable sort keeps entries of equal date in the order left above. If A2 is older than B, the
  // result is A2, B.
  std::ranges::stable_sort(ordered, {}, [](const Entry* entry) { return entry->sidecar.createdAt; });
  for (const Entry* entry : ordered) {
    if (auto inserted = insert(session, entry->sidecar, entry->folder, entry->stamp); !inserted) return inserted;
  }
  return {};
}

Expected<void, DatabaseError> LibraryDatabase::wipeAndInsert(IndexSession& session, const std::vector<Entry>& entries) {
  // Emptying the tables at once spares the deletion of texts item by item; the deleteItem that
  // insert still runs for each entry then finds no rows.
  if (auto wiped = session.executeScript("DELETE FROM item; DELETE FROM content; DELETE FROM owner"); !wiped) {
    return wiped;
  }
  return insertAll(session, entries);
}

// The full-text rows go one statement each: a statement that may change several rows of the full-text
// table makes it write out all it holds in memory first, which, once per item, makes filling slow.
Expected<void, DatabaseError> LibraryDatabase::deleteItem(IndexSession& session, const Uuid& id) {
  const std::vector<SqlValue> arguments{id.text()};
  // The owner rows are the only record of which full-text rows belong to the item, so they are
  // read completely before anything is deleted, and removed only after the full-text rows.
  const auto owners = session.fetchAll("SELECT id FROM owner WHERE item = ?", arguments);
  if (!owners) return unexpected(owners.error());
  for (const SqlRow& owner : *owners) {
    if (auto deleted = session.execute("DELETE FROM content WHERE rowid = ?", {sqlValue(owner.integer(0))}); !deleted) {
      return deleted;
    }
  }
  if (!owners->empty()) {
    if (auto deleted = session.execute("DELETE FROM owner WHERE item = ?", arguments); !deleted) return deleted;
  }
  // This runs even without owner rows, because an item without any recognised text still has its
  // item row.
  return session.execute("DELETE FROM item WHERE id = ?", arguments);
}

// A row that cannot be converted is missing from the result without an error, so to the caller its
// item looks unknown.
Expected<std::vector<LibraryDatabase::Known>, DatabaseError> LibraryDatabase::knownRows(IndexSession& session) {
  std::vector<Known> known;
  const auto read = session.visitRows(knownColumns, {}, [&known](const SqlRow& row) {
    if (auto one = knownOf(row)) known.push_back(std::move(*one));
    return true;
  });
  if (!read) return unexpected(read.error());
  return known;
}

Expected<std::optional<LibraryDatabase::Known>, DatabaseError> LibraryDatabase::knownRow(IndexSession& session,
                                                                                         const Uuid& id) {
  auto row = session.fetchOne(std::string(knownColumns) + " WHERE id = ?", {id.text()});
  if (!row) return unexpected(row.error());
  // No row at all and a row that knownOf rejects give the same answer, a success holding nothing;
  // only a database failure is an error.
  if (!*row) return std::optional<Known>();
  std::optional<Known> known = knownOf(**row);
  if (known) known->id = id;
  return known;
}

Expected<std::optional<Uuid>, DatabaseError> LibraryDatabase::itemID(IndexSession& session, LibraryFolder folder,
                                                                     std::string_view path) {
  auto row =
      session.fetchOne("SELECT id FROM item WHERE folder = ? AND path = ?", {text(toString(folder)), text(path)});
  if (!row) return unexpected(row.error());
  // A missing row and an identifier that does not parse both end as a success holding nothing.
  const auto id = *row ? (*row)->text(0) : std::nullopt;
  const auto parsed = id ? Uuid::parse(*id) : unexpected(UuidError{});
  if (!parsed) return std::optional<Uuid>();
  return std::optional<Uuid>(*parsed);
}

// Rows are counted in SQL without being converted, so the number can exceed what items returns for
// the same filter when some rows give no item.
Expected<std::int64_t, DatabaseError> LibraryDatabase::count(IndexSession& session, LibraryFilter filter) {
  std::vector<SqlValue> arguments;
  const std::string sql = withKinds("SELECT count(*) FROM item", kindsClause(filter, "kind"), "", arguments);
  auto row = session.fetchOne(sql, arguments);
  if (!row) return unexpected(row.error());
  return *row ? (*row)->integer(0).value_or(0) : 0;
}

Expected<std::vector<LibraryItem>, DatabaseError> LibraryDatabase::items(IndexSession& session, LibraryFilter filter,
                                                                         std::int64_t limit, std::int64_t offset,
                                                                         const LibraryFolders& folders) {
  std::vector<SqlValue> arguments;
  // The identifier breaks ties between equal dates, which makes the order complete, so that
  // successive pages over unchanged rows neither repeat nor skip one. Limit 50 with offset 50
  // covers rows 51 to 100.
  const std::string sql = withKinds("SELECT * FROM item", kindsClause(filter, "kind"),
                                    " ORDER BY createdAt DESC, id LIMIT ? OFFSET ?", arguments);
  // SQLite reads a negative limit as "no limit".
  arguments.emplace_back(std::max<std::int64_t>(limit, 0));
  // Binding goes by position, so the offset must follow the limit.
  arguments.emplace_back(std::max<std::int64_t>(offset, 0));
  return itemsOf(session, sql, arguments, folders);
}

Expected<std::optional<LibraryItem>, DatabaseError> LibraryDatabase::item(IndexSession& session, const Uuid& id,
                                                                          const LibraryFolders& folders) {
  auto found = itemsOf(session, "SELECT * FROM item WHERE id = ?", {id.text()}, folders);
  if (!found) return unexpected(found.error());
  // The identifier is the primary key, so there is at most one row; the result is also empty when
  // that row could not be converted.
  if (found->empty()) return std::optional<LibraryItem>();
  return std::optional<LibraryItem>(std::move(found->front()));
}

Expected<std::vector<LibraryItem>, DatabaseError> LibraryDatabase::allItems(IndexSession& session,
                                                                            const LibraryFolders& folders) {
  return itemsOf(session, "SELECT * FROM item ORDER BY createdAt DESC, id", {}, folders);
}

// The columns are looked up anew at each call, which suits a few rows, as in a search; long lists
// go through itemsOf.
std::optional<LibraryItem> LibraryDatabase::libraryItem(const SqlRow& row, const LibraryFolders& folders) {
  return itemOf(row, ItemColumns::of(row), folders);
}

std::optional<LibraryDatabase::KindsClause> LibraryDatabase::kindsClause(LibraryFilter filter,
                                                                         std::string_view column) {
  const auto filterKinds = kinds(filter);
  if (!filterKinds) return std::nullopt;
  KindsClause clause;
  for (LibraryItemKind kind : *filterKinds) clause.arguments.emplace_back(toString(kind));
  // Sorting makes the bound values independent of the order in which the filter lists its kinds.
  std::ranges::sort(clause.arguments);
  clause.clause = std::string(column) + " IN (";
  // One placeholder is written per kind, so three kinds for the column "owner.kind" give
  // "owner.kind IN (?,?,?)". Only the column name goes into the text directly; the kinds are
  // bound.
  for (std::size_t i = 0; i < clause.arguments.size(); ++i) clause.clause += i == 0 ? "?" : ",?";
  clause.clause += ")";
  return clause;
}

std::optional<std::string> LibraryDatabase::seriesJSON(const std::optional<SeriesFacts>& facts) {
  if (!facts) return std::nullopt;
  auto text = Json::dump(nlohmann::json(*facts));
  // Facts that cannot be written as JSON count as absent, so insert stores NULL and still writes
  // the item.
  if (!text) return std::nullopt;
  return *text;
}

}  // namespace quorvel
