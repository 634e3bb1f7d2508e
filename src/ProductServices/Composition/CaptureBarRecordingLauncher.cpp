/*
 * Translates the capture bar's recording choice into the recording model's request and starts the
 * model with it. `launch` fetches the model from the shared recorder, and `requestTarget` maps the
 * kind of target.
 */
#include "ProductServices/Composition/CaptureBarRecordingLauncher.h"

#include <utility>
#include <variant>

#include "ProductServices/Composition/RecorderComposition.h"
#include "Recording/RecordingModel.h"

namespace quorvel {
namespace {

// Tries window, then area, and takes what is left as a display. `std::get` throws for any other
// alternative, so a new kind of target needs its own branch above it.
RecordingRequest::Target requestTarget(const RecordingIntent::Target& target) {
  if (const auto* window = std::get_if<WindowTarget>(&target)) {
    return RecordingRequest::Target::window(window->window.rawValue);
  }
  if (const auto* area = std::get_if<AreaTarget>(&target)) {
    return RecordingRequest::Target::areaOf(area->display.rawValue,
                                            {area->rect.x, area->rect.y, area->rect.width, area->rect.height});
  }
  return RecordingRequest::Target::display(std::get<DisplayTarget>(target).display.rawValue);
}

}  // namespace

RecordingRequest recordingRequest(const RecordingIntent& intent) {
  return {requestTarget(intent.target),
          intent.systemSound == RecordingIntent::SystemSound::all ? RecordingRequest::SystemSound::all
                                                                  : RecordingRequest::SystemSound::none,
          intent.microphone};
}

CaptureBarRecordingLauncher::CaptureBarRecordingLauncher(std::shared_ptr<RecorderComposition> recorder)
    : recorder_(std::move(recorder)) {}

// `intent` is taken by value, so the coroutine keeps its own copy while it waits.
Task<void> CaptureBarRecordingLauncher::launch(RecordingIntent intent) {
  // Held for the wait: the recording outlives the bar's interest in it.
  const std::shared_ptr<RecordingModel> model = recorder_->model();
  // The temporary request lives until the awaited start has finished.
  co_await model->start(recordingRequest(intent));
}

}  // namespace quorvel
