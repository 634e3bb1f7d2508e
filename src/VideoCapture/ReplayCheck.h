#pragma once
// The protected-picture check of a recording that ended with a crash: the end of its movie is read
// back, pictures as BGRA and the app's sound as float, and fed to a fresh detector in time order the
// way the writer feeds it live, with a decision every half second of movie time.
#include <filesystem>
#include <optional>

#include "VideoAnalysis/ProtectedContentMonitor.h"

namespace quorvel::ReplayCheck {

// The detection over the last `tailSeconds` (at least 1) of the movie; none when the picture was not
// judged protected, and after any failure, which is logged. Blocks while it decodes; any thread.
std::optional<ProtectedContentMonitor::Detection> detect(const std::filesystem::path& movie,
                                                         const ProtectedContentMonitor::Configuration& configuration,
                                                         double tailSeconds);

}  // namespace quorvel::ReplayCheck
