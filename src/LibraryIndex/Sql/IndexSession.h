#pragma once
// The statements of the index database, available only inside one read or one write of an
// IndexConnection. Every outside value is bound as an argument, never spliced into the statement text.
// Statements are prepared once per connection and kept (see StatementCache), so a statement text
// should be the same on every call, with its values bound.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "LibraryIndex/Sql/DatabaseError.h"
#include "LibraryIndex/Sql/SqlValue.h"
#include "QuorvelCore/Expected.h"

struct sqlite3;

namespace SQLite {
class Database;
}

namespace quorvel {

class StatementCache;

class IndexSession {
 public:
  IndexSession(const IndexSession&) = delete;
  IndexSession& operator=(const IndexSession&) = delete;

  // One statement, its rows (if any) dropped.
  Expected<void, DatabaseError> execute(std::string_view sql, const std::vector<SqlValue>& arguments = {});
  // Several statements separated by ";", without arguments.
  Expected<void, DatabaseError> executeScript(std::string_view script);
  // Every row the statement gives, in the order SQLite gives them.
  Expected<std::vector<SqlRow>, DatabaseError> fetchAll(std::string_view sql,
                                                        const std::vector<SqlValue>& arguments = {});
  // The first row, or nothing when there is none.
  Expected<std::optional<SqlRow>, DatabaseError> fetchOne(std::string_view sql,
                                                          const std::vector<SqlValue>& arguments = {});
  // The rows in the order SQLite gives them, each to `visit` as it is stepped to, until `visit`
  // answers false; the rows not visited are never computed.
  Expected<void, DatabaseError> visitRows(std::string_view sql, const std::vector<SqlValue>& arguments,
                                          const std::function<bool(const SqlRow&)>& visit);

  // The connection itself, for SQLite interfaces beyond statements (the full-text tokenizer). Valid
  // only during this session.
  sqlite3* handle() const;

 private:
  friend class IndexConnection;
  IndexSession(SQLite::Database& database, StatementCache& statements) : database_(database), statements_(statements) {}

  SQLite::Database& database_;
  StatementCache& statements_;
};

}  // namespace quorvel
