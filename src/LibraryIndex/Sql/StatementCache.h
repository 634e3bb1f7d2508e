#pragma once
// The prepared statements of one connection, kept by their text so that a statement that runs again
// is not compiled again. Holds a few; when full, the one used longest ago that is not in use goes.
// Used only by the connection's current session, under the connection's lock; must go before the
// database does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace quorvel {

class StatementCache {
  struct Kept;

 public:
  static constexpr std::size_t capacity = 32;

  // One use of a statement: reset and without bindings when it begins, reset again when it ends, so
  // that no statement stays open between uses (an open one keeps tables locked).
  class Lease {
   public:
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    SQLite::Statement& operator*() const { return *statement_; }
    // The names of the result columns, made once per kept statement and checked on every use (the
    // statement may have been compiled again for a changed table).
    std::shared_ptr<const std::vector<std::string>> columnNames();

   private:
    friend class StatementCache;
    explicit Lease(Kept& kept);
    explicit Lease(std::unique_ptr<SQLite::Statement> unkept);

    Kept* kept_ = nullptr;
    std::unique_ptr<SQLite::Statement> unkept_;
    std::shared_ptr<const std::vector<std::string>> unkeptNames_;
    SQLite::Statement* statement_ = nullptr;
  };

  explicit StatementCache(SQLite::Database& database);
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement for `sql`, prepared when not kept yet (throwing SQLite::Exception when it does not
  // compile). While the kept one is in use, as in a statement run for each row of itself, another is
  // prepared for this use alone.
  Lease statement(std::string_view sql);

 private:
  struct Kept {
    std::string sql;
    std::unique_ptr<SQLite::Statement> statement;
    std::shared_ptr<const std::vector<std::string>> columnNames;
    std::uint64_t lastUse = 0;
    bool inUse = false;
  };

  SQLite::Database& database_;
  std::vector<std::unique_ptr<Kept>> kept_;
  std::uint64_t uses_ = 0;
};

}  // namespace quorvel
