#include "ProductServices/Players/ExportStillFrames.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "Export/Engine/ExportCancellation.h"
#include "Export/Engine/ExportMovieListings.h"
#include "Export/Engine/ExportOpenedMovie.h"
#include "Export/Engine/GIF/GIFFrameSource.h"
#include "ProductUI/Thumbnails/ThumbnailScaling.h"

namespace quorvel {

struct ExportStillFrames::Asks {
  std::mutex lock;
  std::condition_variable changed;
  std::optional<ExportTime> waiting;
  // Set under the lock; the listing of the movie looks at it between packets as well.
  ExportCancellation stopping;
};

ExportStillFrames::ExportStillFrames(std::shared_ptr<ExportMovieListings> listings, std::filesystem::path file,
                                     Shown shown)
    : shown_(std::move(shown)), asks_(std::make_shared<Asks>()) {
  worker_ =
      std::thread([this, listings = std::move(listings), file = std::move(file)] { decodeAsked(*listings, file); });
}

ExportStillFrames::~ExportStillFrames() {
  {
    const std::lock_guard guard(asks_->lock);
    asks_->stopping.cancel();
  }
  asks_->changed.notify_one();
  worker_.join();
}

void ExportStillFrames::ask(const ExportTime& time) {
  {
    const std::lock_guard guard(asks_->lock);
    asks_->waiting = time;
  }
  asks_->changed.notify_one();
}

void ExportStillFrames::decodeAsked(ExportMovieListings& listings, const std::filesystem::path& file) {
  // Opened at the first ask, on this thread: a long recording not listed yet takes a while to list.
  std::optional<ExportOpenedMovie> movie;
  bool unreadable = false;
  // One decoder for every still: a new one maps and clears its tables again, some 70 MB for a 1080p
  // recording.
  std::optional<GIFFrameSource> source;
  while (true) {
    ExportTime time;
    {
      std::unique_lock guard(asks_->lock);
      asks_->changed.wait(guard, [this] { return asks_->stopping.isCancelled() || asks_->waiting; });
      if (asks_->stopping.isCancelled()) return;
      time = *std::exchange(asks_->waiting, std::nullopt);
    }
    if (!movie && !unreadable) {
      auto opened = listings.open(file, asks_->stopping);
      unreadable = !opened;
      if (opened) movie.emplace(std::move(*opened));
    }
    if (!movie) continue;
    // The stretch runs to the movie's end, so that a frame lying exactly on the time is in it.
    const ExportTime end = movie->facts().frames.end();
    if (!source || !source->restart(time, end)) {
      source.reset();
      auto started = GIFFrameSource::start(*movie, movie->storedSize(), time, end);
      if (!started) continue;
      source.emplace(std::move(*started));
    }
    const auto image = source->image(time);
    if (!image) continue;
    QImage picture = pixelView(*image, false).copy();
    QMetaObject::invokeMethod(
        &receiver_, [this, time, picture = std::move(picture)] { shown_(time, picture); }, Qt::QueuedConnection);
  }
}

}  // namespace quorvel
