#pragma once
// Everything the start thread made for a capture, handed to the session in one piece.
#include <memory>

#include "Capture/CaptureBackend.h"
#include "Capture/ProcessCPUMeter.h"
#include "Capture/TapStreamLayout.h"
#include "QuorvelCore/Concurrency/Clocks.h"

namespace quorvel {

class CaptureWriter;
class IOContext;

struct StartedResources {
  ProcessTap tap;
  AggregateDevice aggregate;
  IOProcID ioProcID = 0;
  std::shared_ptr<IOContext> context;
  // Goes to the writer thread, which alone uses it from then on.
  std::shared_ptr<CaptureWriter> writer;
  TapStreamLayout streamLayout;
  // From just before the procedure was registered until the device start returned.
  double permissionWaitSeconds = 0;
  // Both taken right after the device started.
  CPUSample startSample;
  ContinuousClock::time_point startInstant;
};

}  // namespace quorvel
