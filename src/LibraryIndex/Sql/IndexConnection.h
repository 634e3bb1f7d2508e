#pragma once
// The one connection to the index database. Every use of it is a read or a write: a read runs inside
// a transaction so that its statements see one state of the database; a write is one immediate
// transaction that commits when the work succeeds and is rolled back, leaving nothing behind, when it
// fails. Calls are exclusive: a second caller waits until the first is done, so the database sees the
// work of one serial executor in its order.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "LibraryIndex/Sql/DatabaseError.h"
#include "LibraryIndex/Sql/IndexSession.h"
#include "QuorvelCore/Expected.h"

namespace SQLite {
class Database;
}

namespace quorvel {

class StatementCache;

class IndexConnection {
 public:
  ~IndexConnection();
  IndexConnection(const IndexConnection&) = delete;
  IndexConnection& operator=(const IndexConnection&) = delete;

  // A database file, created when missing; a link in its place is not followed (the open fails).
  // Write-ahead logging and normal synchronisation are set up as it opens, and a page cache of up to
  // 32 MB, so that the pages one search reads are still there for the next keystroke's.
  static Expected<std::shared_ptr<IndexConnection>, DatabaseError> open(const std::filesystem::path& file);
  // A private database in memory that no other connection can reach.
  static Expected<std::shared_ptr<IndexConnection>, DatabaseError> openInMemory();

  // `work` takes an IndexSession& and gives an Expected<T, DatabaseError>.
  template <class Work>
  auto read(Work&& work) {
    return run(Kind::read, std::forward<Work>(work));
  }
  template <class Work>
  auto write(Work&& work) {
    return run(Kind::write, std::forward<Work>(work));
  }

 private:
  enum class Kind { read, write };
  using Body = std::function<Expected<void, DatabaseError>(IndexSession&)>;

  explicit IndexConnection(std::unique_ptr<SQLite::Database> database);

  template <class Work>
  auto run(Kind kind, Work&& work) {
    using Result = std::invoke_result_t<Work&, IndexSession&>;
    std::optional<Result> result;
    const Expected<void, DatabaseError> outcome = transaction(kind, [&](IndexSession& session) {
      result.emplace(work(session));
      if (!*result) return Expected<void, DatabaseError>(unexpected(result->error()));
      return Expected<void, DatabaseError>();
    });
    if (!outcome) return Result(unexpected(outcome.error()));
    return std::move(*result);
  }

  Expected<void, DatabaseError> transaction(Kind kind, const Body& body);

  std::mutex mutex_;
  std::unique_ptr<SQLite::Database> database_;
  // Declared after the database: its statements are finalised before the database closes.
  std::unique_ptr<StatementCache> statements_;
};

}  // namespace quorvel
