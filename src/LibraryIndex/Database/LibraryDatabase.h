#pragma once
// The library's searchable index: one row per listed item, its recognised texts in a full-text table,
// and a table tying each full-text row to its item. The full-text rows are numbered by their items'
// dates (see ContentRowIDs), which lets a search stop early. It is a cache of the sidecars: a file of
// version 4 (numbered in order of writing) is renumbered in place; a file of any other version, one
// that cannot be renumbered, or one whose full-text table does not work is removed and created anew,
// and the store refills it from the sidecars.
//
// The operations that take an IndexSession must run inside one read or one write of `queue`; the
// caller chooses the grouping. Every value is bound; nothing is spliced into a statement.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/Items/LibraryFolder.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Items/SeriesFacts.h"
#include "LibraryIndex/LibraryIndexError.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "LibraryIndex/Search/SearchQuery.h"
#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "LibraryIndex/Sql/DatabaseError.h"
#include "LibraryIndex/Sql/IndexConnection.h"
#include "LibraryIndex/Sql/IndexSession.h"
#include "LibraryIndex/Sql/SqlValue.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

struct LibraryDatabase {
  static constexpr std::int64_t schemaVersion = 5;

  // The short form of an item row that the store compares with files and sidecars.
  struct Known {
    Uuid id;
    LibraryFolder folder = LibraryFolder::pictures;
    std::string path;
    std::int64_t sizeBytes = 0;
    // Seconds since 1970.
    std::optional<double> modifiedAt;
    std::optional<double> sidecarStamp;

    bool operator==(const Known&) const = default;
  };

  // One sidecar to be written as rows: its library folder and the stamp of its file.
  struct Entry {
    LibrarySidecar sidecar;
    LibraryFolder folder = LibraryFolder::pictures;
    std::optional<double> stamp;
  };

  // A kind condition for a statement: the clause text with one "?" per kind, and the kinds' raw values.
  struct KindsClause {
    std::string clause;
    std::vector<std::string> arguments;

    bool operator==(const KindsClause&) const = default;
  };

  std::shared_ptr<IndexConnection> queue;
  // True when this open created the database: the store fills it from every sidecar.
  bool isNew = false;

  // Opens the file, or creates or recreates it; without a file, a private database in memory.
  static Expected<LibraryDatabase, LibraryIndexError> open(const std::optional<std::filesystem::path>& file);

  static Expected<void, DatabaseError> createSchema(IndexSession& session);
  // Renumbers the full-text and owner rows of a version-4 file by their items' dates, keeping every
  // text, and sets the current version; rows of either table without their partner are dropped.
  static Expected<void, DatabaseError> migrateFromVersion4(IndexSession& session);
  // The statements that create the full-text and the owner table under a name, and the owner's index.
  static std::string contentTable(std::string_view name);
  static std::string ownerTable(std::string_view name);
  static constexpr std::string_view ownerIndex = "CREATE INDEX owner_by_item ON owner (item)";

  // Replaces every row of the sidecar's item; an unlisted sidecar leaves the item without rows.
  static Expected<void, DatabaseError> insert(IndexSession& session, const LibrarySidecar& sidecar,
                                              LibraryFolder folder, std::optional<double> stamp);
  // `insert` for each item, oldest first (the order of the entries among equal dates), stopping at the
  // first failure; of several entries for one item, the last counts.
  static Expected<void, DatabaseError> insertAll(IndexSession& session, const std::vector<Entry>& entries);
  // Every row of every table removed first.
  static Expected<void, DatabaseError> wipeAndInsert(IndexSession& session, const std::vector<Entry>& entries);
  // The item's full-text, owner and item rows; an item without rows is no failure.
  static Expected<void, DatabaseError> deleteItem(IndexSession& session, const Uuid& id);

  // Rows whose identifier, folder or path cannot be trusted are left out.
  static Expected<std::vector<Known>, DatabaseError> knownRows(IndexSession& session);
  static Expected<std::optional<Known>, DatabaseError> knownRow(IndexSession& session, const Uuid& id);
  static Expected<std::optional<Uuid>, DatabaseError> itemID(IndexSession& session, LibraryFolder folder,
                                                             std::string_view path);
  static Expected<std::int64_t, DatabaseError> count(IndexSession& session, LibraryFilter filter);
  // Newest first (ties by identifier text). Rows that give no item are left out, so a page may be
  // shorter than the limit although more rows follow. A negative limit or offset counts as 0.
  static Expected<std::vector<LibraryItem>, DatabaseError> items(IndexSession& session, LibraryFilter filter,
                                                                 std::int64_t limit, std::int64_t offset,
                                                                 const LibraryFolders& folders);
  static Expected<std::optional<LibraryItem>, DatabaseError> item(IndexSession& session, const Uuid& id,
                                                                  const LibraryFolders& folders);
  static Expected<std::vector<LibraryItem>, DatabaseError> allItems(IndexSession& session,
                                                                    const LibraryFolders& folders);

  // The hits of a MATCH expression, newest first, at most `limit`, each with its marked places. A
  // negative limit counts as 0.
  static Expected<std::vector<SearchHit>, DatabaseError> search(IndexSession& session, std::string_view matchExpression,
                                                                LibraryFilter filter, std::int64_t limit,
                                                                const std::vector<SearchQuery::Term>& terms,
                                                                const LibraryFolders& folders);

  // An item row read with all its columns. Nothing for an unknown identifier, kind or folder, and for
  // a path that is no safe relative library path; series facts that do not decode are left absent.
  static std::optional<LibraryItem> libraryItem(const SqlRow& row, const LibraryFolders& folders);
  // Nothing for `all`; otherwise "<column> IN (?,?)" with the filter's kinds in ascending text order.
  static std::optional<KindsClause> kindsClause(LibraryFilter filter, std::string_view column);
  // The compact JSON text of the facts; nothing when absent.
  static std::optional<std::string> seriesJSON(const std::optional<SeriesFacts>& facts);
};

}  // namespace quorvel
