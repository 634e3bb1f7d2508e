/*
 * Runs the index's SQL through SQLiteCpp and turns each SQLite::Exception caught here into a
 * DatabaseError result. A transaction takes the connection's lock, makes a session over the shared
 * database and statement cache, and sends BEGIN, the caller's body and COMMIT or ROLLBACK through
 * that session. A session method that takes arguments leases a statement from the cache, binds
 * them in order and steps it. The lease ends with the method, so the statement is reset before the
 * transaction closes.
 */
#include "LibraryIndex/Sql/IndexConnection.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <string>

#include "LibraryIndex/Sql/StatementCache.h"

namespace quorvel {
namespace {

// Falls back from the extended code to the primary one, then to SQLITE_ERROR, so that a failure
// never carries zero, which means success. Extended -1 with primary 19 gives 19; -1 for both gives
// 1.
DatabaseError databaseError(const SQLite::Exception& exception) {
  int code = exception.getExtendedErrorCode();
  if (code <= 0) code = exception.getErrorCode();
  if (code <= 0) code = SQLITE_ERROR;
  return {code, exception.what()};
}

void bind(SQLite::Statement& statement, int index, const SqlValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    statement.bind(index, *integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    statement.bind(index, *real);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    statement.bind(index, *text);
  } else if (const auto* blob = std::get_if<SqlBlob>(&value)) {
    // data() is never null, so an empty blob stays a blob rather than becoming NULL.
    statement.bind(index, blob->bytes.data(), static_cast<int>(blob->bytes.size()));
  } else {
    statement.bind(index);
  }
}

// A kept statement with its arguments bound, for one use.
class BoundStatement {
 public:
  BoundStatement(StatementCache& statements, std::string_view sql, const std::vector<SqlValue>& arguments)
      : lease_(statements.statement(sql)) {
    // SQLite numbers parameters from 1, so arguments[0] goes to parameter 1. If a bind throws,
    // lease_ is already built and its destructor still gives the statement back.
    for (std::size_t i = 0; i < arguments.size(); ++i) bind(*lease_, static_cast<int>(i + 1), arguments[i]);
  }

  SQLite::Statement& operator*() const { return *lease_; }
  std::shared_ptr<const std::vector<std::string>> columnNames() { return lease_.columnNames(); }

 private:
  StatementCache::Lease lease_;
};

SqlValue columnValue(const SQLite::Column& column) {
  // The stored type picks the accessor, so SQLite converts nothing and an INTEGER 7 stays distinct
  // from a TEXT "7".
  const int type = column.getType();
  if (type == SQLITE_INTEGER) return column.getInt64();
  if (type == SQLITE_FLOAT) return column.getDouble();
  if (type == SQLITE_TEXT) return std::string(column.getText(), static_cast<std::size_t>(column.getBytes()));
  if (type == SQLITE_BLOB) {
    // SQLite gives a null pointer for a blob of length zero; it becomes an empty SqlBlob, not
    // SqlNull.
    const auto* bytes = static_cast<const char*>(column.getBlob());
    return SqlBlob{bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(column.getBytes()))};
  }
  return SqlNull{};
}

// Steps through the rows of a statement until `visit` answers false.
template <class Visit>
void eachRow(BoundStatement& statement, Visit&& visit) {
  std::shared_ptr<const std::vector<std::string>> names;
  while ((*statement).executeStep()) {
    // Read after the first step, because that step may compile the statement again for a changed
    // table. The rows of this run then share one list.
    if (!names) names = statement.columnNames();
    std::vector<SqlValue> values;
    values.reserve(names->size());
    for (std::size_t i = 0; i < names->size(); ++i)
      values.push_back(columnValue((*statement).getColumn(static_cast<int>(i))));
    if (!visit(SqlRow(names, std::move(values)))) break;
  }
}

}  // namespace

Expected<void, DatabaseError> IndexSession::execute(std::string_view sql, const std::vector<SqlValue>& arguments) {
  try {
    const BoundStatement statement(statements_, sql, arguments);
    // A step stops at each row, so a statement that returns rows is finished only when no row is
    // left.
    while ((*statement).executeStep()) {
    }
    return {};
  } catch (const SQLite::Exception& exception) {
    return unexpected(databaseError(exception));
  }
}

Expected<void, DatabaseError> IndexSession::executeScript(std::string_view script) {
  try {
    // Bypasses the statement cache. SQLite stops at the first statement that fails; the ones
    // before it stay in effect until the transaction is rolled back.
    database_.exec(std::string(script));
    return {};
  } catch (const SQLite::Exception& exception) {
    return unexpected(databaseError(exception));
  }
}

Expected<std::vector<SqlRow>, DatabaseError> IndexSession::fetchAll(std::string_view sql,
                                                                    const std::vector<SqlValue>& arguments) {
  try {
    BoundStatement statement(statements_, sql, arguments);
    std::vector<SqlRow> rows;
    eachRow(statement, [&rows](SqlRow&& row) {
      rows.push_back(std::move(row));
      return true;
    });
    return rows;
  } catch (const SQLite::Exception& exception) {
    return unexpected(databaseError(exception));
  }
}

Expected<std::optional<SqlRow>, DatabaseError> IndexSession::fetchOne(std::string_view sql,
                                                                      const std::vector<SqlValue>& arguments) {
  try {
    BoundStatement statement(statements_, sql, arguments);
    std::optional<SqlRow> first;
    eachRow(statement, [&first](SqlRow&& row) {
      first.emplace(std::move(row));
      return false;
    });
    return first;
  } catch (const SQLite::Exception& exception) {
    return unexpected(databaseError(exception));
  }
}

Expected<void, DatabaseError> IndexSession::visitRows(std::string_view sql, const std::vector<SqlValue>& arguments,
                                                      const std::function<bool(const SqlRow&)>& visit) {
  try {
    BoundStatement statement(statements_, sql, arguments);
    eachRow(statement, [&visit](SqlRow&& row) { return visit(row); });
    return {};
  } catch (const SQLite::Exception& exception) {
    return unexpected(databaseError(exception));
  }
}

sqlite3* IndexSession::handle() const { return database_.getHandle(); }

IndexConnection::IndexConnection(std::unique_ptr<SQLite::Database> database)
    : database_(std::move(database)), statements_(std::make_unique<StatementCache>(*database_)) {}

IndexConnection::~IndexConnection() = default;

Expected<std::shared_ptr<IndexConnection>, DatabaseError> IndexConnection::open(const std::filesystem::path& file) {
  try {
    auto database = std::make_unique<SQLite::Database>(
        file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOFOLLOW);
    // The resulting journal mode is not checked: a file system without shared memory keeps another
    // mode, which works, only more slowly.
    SQLite::Statement journal(*database, "PRAGMA journal_mode = WAL");
    if (journal.executeStep()) static_cast<void>(journal.getColumn(0).getText());
    database->exec("PRAGMA synchronous = NORMAL");
    // A negative size counts KiB rather than pages: 32768 KiB is 32 MB whatever the page size.
    database->exec("PRAGMA cache_size = -32768");
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<IndexConnection>(new IndexConnection(std::move(database)));
  } catch (const SQLite::Exception& exception) {
    return unexpected(databaseError(exception));
  }
}

Expected<std::shared_ptr<IndexConnection>, DatabaseError> IndexConnection::openInMemory() {
  try {
    auto database = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    return std::shared_ptr<IndexConnection>(new IndexConnection(std::move(database)));
  } catch (const SQLite::Exception& exception) {
    return unexpected(databaseError(exception));
  }
}

Expected<void, DatabaseError> IndexConnection::transaction(Kind kind, const Body& body) {
  // Held until COMMIT or ROLLBACK is done, so the statement cache has one user at a time. The
  // mutex is not recursive: a body must use its session and never call read or write on this
  // connection again.
  const std::lock_guard lock(mutex_);
  IndexSession session(*database_, *statements_);
  // BEGIN IMMEDIATE takes the write lock now, so a conflict with another connection shows before
  // the body has done any work. If this fails no transaction was started, so there is nothing to
  // roll back.
  if (auto begun = session.execute(kind == Kind::write ? "BEGIN IMMEDIATE" : "BEGIN"); !begun) return begun;
  Expected<void, DatabaseError> outcome = body(session);
  if (outcome) outcome = session.execute("COMMIT");
  // Reached when the body or COMMIT failed; a failed COMMIT can leave the transaction open, which
  // would make the next BEGIN fail. The rollback's own result is dropped so that the caller gets
  // the first error.
  if (!outcome) static_cast<void>(session.execute("ROLLBACK"));
  return outcome;
}

}  // namespace quorvel
