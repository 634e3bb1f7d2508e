#pragma once
// Opens recordings for export and keeps the frame listing of the latest one, so that one pass over a
// recording's packets serves the export window's opening, its still pictures, the size estimates and the
// export itself: the pass reads the whole file, which takes a while for a long recording. A kept listing
// serves the same path for as long as the file is the one listed (see ExportFileState); any other file
// is listed anew. Shared by the exporter and the export window's player; used from any thread.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include "Export/Engine/ExportCancellation.h"
#include "Export/Engine/ExportOpenedMovie.h"
#include "Export/Values/ExportError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class ExportMovieListings {
 public:
  // Opens a file with a pass of its own: ExportOpenedMovie::load, or a stand-in in tests.
  using Lister =
      std::function<Expected<ExportOpenedMovie, ExportError>(const std::filesystem::path&, const ExportCancellation&)>;

  ExportMovieListings();
  explicit ExportMovieListings(Lister lister);

  // The movie opened with the kept listing when it serves, else listed now (and kept); the lister's
  // failures, `cancelled` among them, pass on.
  Expected<ExportOpenedMovie, ExportError> open(const std::filesystem::path& url,
                                                const ExportCancellation& cancellation);

 private:
  struct Kept {
    std::filesystem::path url;
    ExportOpenedMovie::Listing listing;
  };

  const Lister lister_;
  std::mutex lock_;
  std::optional<Kept> kept_;
};

}  // namespace quorvel
