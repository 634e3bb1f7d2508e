#pragma once
// The start thread's work: the tap, the capture device, the rings and the input procedure, the device
// start (which may block while the sound server keeps it waiting) and the writer. It touches no session
// state, only its copy of the configuration and the attempt, and completes the attempt exactly once.
// When the attempt was given up meanwhile, it releases everything it made itself.
#include "Capture/CaptureBackend.h"
#include "Capture/CaptureConfiguration.h"
#include "Capture/StartAttempt.h"

namespace quorvel {

void runStart(const CaptureConfiguration& configuration, StartAttempt& attempt, CaptureBackend& backend);

}  // namespace quorvel
