#pragma once
// The recording engine's movie hooks in the running application: QuickTime movies written on FFmpeg,
// copied without re-encoding, measured by their readable video, and read back for the protected-picture
// check. Copies and lengths run on the shared utility pool, replays on a pool of their own, so the
// caller's executor never blocks on a file. It reports no hardware encoder, as the writer uses none:
// new recordings are H.264.
#include "VideoEngine/VideoPlatform.h"

namespace quorvel {

// Built once on first use; any thread.
const VideoPlatform& liveVideoPlatform();

}  // namespace quorvel
