// Bringing a version-4 index to the current version: its full-text rows were numbered in the order
// they were written, and are numbered by their items' dates now.
#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>

#include "LibraryIndex/Database/ContentRowIDs.h"
#include "LibraryIndex/Database/LibraryDatabase.h"

namespace quorvel {
namespace {

// Writes the new number of every owner row into a temporary table. Rows are numbered within their date
// step in the order of date, item, source and old number, so that the texts of one item keep their
// order.
Expected<void, DatabaseError> numberOwnerRows(IndexSession& session) {
  if (auto made = session.execute("CREATE TEMP TABLE renumbered (old INTEGER PRIMARY KEY, new INTEGER NOT NULL)");
      !made) {
    return made;
  }
  std::map<std::int64_t, std::int64_t> nextInStep;
  std::optional<DatabaseError> failure;
  const auto visited = session.visitRows(
      "SELECT id, createdAt FROM owner ORDER BY createdAt, item, source, id", {}, [&](const SqlRow& row) {
        const auto old = row.integer(0);
        const auto createdAt = row.real(1);
        if (!old || !createdAt) return true;
        const std::int64_t step = ContentRowIDs::step(*createdAt);
        const auto next = nextInStep.try_emplace(step, ContentRowIDs::firstOf(step)).first;
        if (next->second > ContentRowIDs::lastOf(step)) {
          failure = DatabaseError{SQLITE_FULL, "too many texts share one date step"};
          return false;
        }
        auto written = session.execute("INSERT INTO renumbered (old, new) VALUES (?, ?)", {*old, next->second++});
        if (!written) failure = written.error();
        return written.has_value();
      });
  if (!visited) return visited;
  if (failure) return unexpected(*failure);
  return {};
}

}  // namespace

Expected<void, DatabaseError> LibraryDatabase::migrateFromVersion4(IndexSession& session) {
  if (auto numbered = numberOwnerRows(session); !numbered) return numbered;
  std::string script = contentTable("content_renumbered") + ";\n" + ownerTable("owner_renumbered") + ";\n";
  // In the order of the new numbers, so that the full-text table grows at its end.
  script +=
      "INSERT INTO content_renumbered (rowid, text, units)\n"
      "    SELECT renumbered.new, content.text, content.units\n"
      "    FROM renumbered CROSS JOIN content ON content.rowid = renumbered.old ORDER BY renumbered.new;\n"
      "INSERT INTO owner_renumbered (id, item, source, kind, createdAt)\n"
      "    SELECT renumbered.new, owner.item, owner.source, owner.kind, owner.createdAt\n"
      "    FROM renumbered CROSS JOIN content ON content.rowid = renumbered.old\n"
      "    JOIN owner ON owner.id = renumbered.old;\n"
      "DROP TABLE content;\n"
      "DROP TABLE owner;\n"
      "DROP TABLE temp.renumbered;\n"
      "ALTER TABLE content_renumbered RENAME TO content;\n"
      "ALTER TABLE owner_renumbered RENAME TO owner;\n";
  script += ownerIndex;
  script += ";\nPRAGMA user_version = " + std::to_string(schemaVersion);
  return session.executeScript(script);
}

}  // namespace quorvel
