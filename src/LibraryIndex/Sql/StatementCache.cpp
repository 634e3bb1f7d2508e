/*
 * Lends out prepared statements by their text and takes them back when the lease ends. The inUse
 * flag keeps one statement from serving two leases at once, and the uses_ counter orders the kept
 * ones by last use. Each Kept has its own allocation, so a lease's pointer survives growth of the
 * vector.
 */
#include "LibraryIndex/Sql/StatementCache.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace quorvel {

StatementCache::Lease::Lease(Kept& kept) : kept_(&kept), statement_(kept.statement.get()) { kept.inUse = true; }

StatementCache::Lease::Lease(std::unique_ptr<SQLite::Statement> unkept)
    : unkept_(std::move(unkept)), statement_(unkept_.get()) {}

StatementCache::Lease::~Lease() {
  // tryReset does not throw, as a destructor requires; a reset also repeats the error of a failed
  // step, which the step has already reported.
  statement_->tryReset();
  if (kept_ != nullptr) kept_->inUse = false;
}

std::shared_ptr<const std::vector<std::string>> StatementCache::Lease::columnNames() {
  auto& names = kept_ != nullptr ? kept_->columnNames : unkeptNames_;
  const auto count = static_cast<std::size_t>(statement_->getColumnCount());
  bool same = names && names->size() == count;
  for (std::size_t i = 0; same && i < count; ++i) same = (*names)[i] == statement_->getColumnName(static_cast<int>(i));
  // A new list is made instead of changing the old one, because rows fetched earlier may still
  // share it.
  if (!same) {
    auto made = std::make_shared<std::vector<std::string>>();
    for (std::size_t i = 0; i < count; ++i) made->emplace_back(statement_->getColumnName(static_cast<int>(i)));
    names = std::move(made);
  }
  return names;
}

StatementCache::StatementCache(SQLite::Database& database) : database_(database) {}

StatementCache::~StatementCache() = default;

StatementCache::Lease StatementCache::statement(std::string_view sql) {
  ++uses_;
  const auto found = std::ranges::find_if(kept_, [sql](const auto& kept) { return kept->sql == sql; });
  if (found != kept_.end() && (*found)->inUse) {
    return Lease(std::make_unique<SQLite::Statement>(database_, std::string(sql)));
  }
  if (found != kept_.end()) {
    Kept& kept = **found;
    kept.lastUse = uses_;
    kept.statement->tryReset();
    // A reset keeps the bindings, so without this a parameter left unbound would take its value
    // from the previous use.
    kept.statement->clearBindings();
    return Lease(kept);
  }
  // Compiled before anything is evicted, so a text that does not compile leaves the cache as it
  // was.
  auto prepared = std::make_unique<SQLite::Statement>(database_, std::string(sql));
  if (kept_.size() < capacity) {
    kept_.push_back(std::make_unique<Kept>(Kept{std::string(sql), std::move(prepared), nullptr, uses_, false}));
    return Lease(*kept_.back());
  }
  std::unique_ptr<Kept>* oldest = nullptr;
  for (auto& kept : kept_) {
    // With last uses 3 (in use), 4 and 5, the one at 4 is replaced.
    if (!kept->inUse && (oldest == nullptr || kept->lastUse < (*oldest)->lastUse)) oldest = &kept;
  }
  if (oldest == nullptr) return Lease(std::move(prepared));
  **oldest = Kept{std::string(sql), std::move(prepared), nullptr, uses_, false};
  return Lease(**oldest);
}

}  // namespace quorvel
