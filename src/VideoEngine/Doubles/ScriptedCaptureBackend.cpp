/*
 * Notes the arguments of each start before asking the script for its answer, so that a test can
 * read them while that start is still held or after it failed.
 */
#include "VideoEngine/Doubles/ScriptedCaptureBackend.h"

namespace quorvel {

Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> ScriptedCaptureBackend::startCapture(
    VideoSource source, WindowCaptureConfiguration configuration, std::shared_ptr<CaptureSampleHandling> handler) {
  asked_.withLock([&](std::vector<Start>& asked) {
    asked.push_back(Start{std::move(source), std::move(configuration), std::move(handler)});
  });
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> answering = starts_.answer();
  co_return co_await std::move(answering);
}

}  // namespace quorvel
