#include "UnderstandingLive/MovieFrameReader.h"

#include <cmath>
#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "MovieFiles/MovieFrameDecoder.h"

namespace quorvel {

Task<Expected<void, UnderstandingError>> MovieFrameReader::readFrames(std::filesystem::path ofMovieAt, double every,
                                                                      Visitor visit) {
  if (!std::isfinite(every) || !(every > 0)) co_return unexpected(UnderstandingError::unreadable());

  // Declared before the queue, so that the queue's thread has ended when the decoder goes.
  std::optional<MovieFrameDecoder> decoder;
  SerialExecutor queue("understanding.frames", Priority::utility);
  // The work is named, not made inside the co_await: g++ 12 destroys such a temporary twice.
  auto opening = [&] { return MovieFrameDecoder::open(ofMovieAt); };
  Expected<MovieFrameDecoder, UnderstandingError> opened = co_await runOn(queue, std::move(opening));
  if (!opened) co_return unexpected(opened.error());
  decoder.emplace(std::move(*opened));
  if (!decoder->hasVideo()) co_return {};

  double target = 0;
  for (;;) {
    auto fetching = [&] { return decoder->frameAtOrAfter(target); };
    Expected<std::optional<MovieFrame>, UnderstandingError> fetched = co_await runOn(queue, std::move(fetching));
    if (!fetched) co_return unexpected(fetched.error());
    if (isCancelled()) co_return unexpected(UnderstandingError::cancelled());
    if (!*fetched) co_return {};

    const double time = (*fetched)->time;
    Expected<void, UnderstandingError> visited = co_await visit(std::move(**fetched));
    if (!visited) co_return unexpected(visited.error());
    // The first whole multiple of the interval after the frame delivered.
    target = every * (std::floor((time + MovieFrameDecoder::onTheMark) / every) + 1);
  }
}

}  // namespace quorvel
