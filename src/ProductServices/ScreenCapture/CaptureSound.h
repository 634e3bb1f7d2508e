#pragma once
// The sound that comes with a screen recording: a window's app (the catalog source that owns the
// window's claimed process, its child processes included) or, for a display or an area, everything
// the computer plays except this program, so that our own sounds stay out.
#include <memory>

#include "ProductServices/ScreenCapture/ContentFilter.h"
#include "VideoCapture/TapSound/ProcessTapSoundBackend.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel::CaptureSound {

// A running tap into the handler's audio; null, without an error, for a window whose app plays
// nothing now or that names no process. Fails with the sound server's sentence.
Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> start(
    ContentFilter filter, ProcessTapSoundBackend::Environment environment,
    std::shared_ptr<CaptureSampleHandling> handler);

}  // namespace quorvel::CaptureSound
