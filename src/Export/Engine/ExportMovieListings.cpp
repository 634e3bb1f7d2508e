/*
 * Tries the kept listing first and falls back to a full pass, whose listing then replaces the kept
 * one.
 */
#include "Export/Engine/ExportMovieListings.h"

#include <utility>

namespace quorvel {

ExportMovieListings::ExportMovieListings() : ExportMovieListings(&ExportOpenedMovie::load) {}

ExportMovieListings::ExportMovieListings(Lister lister) : lister_(std::move(lister)) {}

Expected<ExportOpenedMovie, ExportError> ExportMovieListings::open(const std::filesystem::path& url,
                                                                   const ExportCancellation& cancellation) {
  // Copied out so that the lock is not held during file work; two threads may therefore list the
  // same file at once, and the later to finish is kept.
  std::optional<Kept> kept;
  {
    const std::lock_guard guard(lock_);
    if (kept_ && kept_->url == url) kept = kept_;
  }
  if (kept) {
    if (auto reopened = ExportOpenedMovie::reopen(url, kept->listing)) return std::move(*reopened);
  }
  auto listed = lister_(url, cancellation);
  if (listed) {
    const std::lock_guard guard(lock_);
    kept_ = Kept{url, listed->listing()};
  }
  return listed;
}

}  // namespace quorvel
