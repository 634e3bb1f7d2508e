/*
 * Awaits each visit before handing over the next frame, so visits follow list order and don't
 * overlap; an empty list succeeds without a visit.
 */
#include "Understanding/Doubles/ScriptedFrameReader.h"

namespace quorvel {

Task<Expected<void, UnderstandingError>> ScriptedFrameReader::readFrames(std::filesystem::path, double, Visitor visit) {
  if (error_) co_return unexpected(*error_);
  for (const MovieFrame& frame : frames_) {
    if (auto visited = co_await visit(frame); !visited) co_return unexpected(visited.error());
  }
  co_return Expected<void, UnderstandingError>{};
}

}  // namespace quorvel
