/*
 * Starts a recording from the filter registered under the source's id. The picture stream is
 * opened first, so a missing window or display ends the call before sound or microphone is
 * touched, and its thread starts only once those asked for have opened. All of them are given the
 * same handler, and the resulting run keeps them for stopping.
 */
#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"

#include "ProductServices/ScreenCapture/CaptureSound.h"
#include "ProductServices/ScreenCapture/MicrophoneStream.h"
#include "ProductServices/ScreenCapture/ScreenCaptureRun.h"

namespace quorvel {

ScreenCaptureBackend::ScreenCaptureBackend(std::shared_ptr<ContentFilterRegistry> registry,
                                           ProcessTapSoundBackend::Environment sound, std::string displayName,
                                           std::string panelMarkerAtom,
                                           std::shared_ptr<const CompositorFrames> compositor)
    : registry_(std::move(registry)),
      sound_(std::move(sound)),
      displayName_(std::move(displayName)),
      panelMarkerAtom_(std::move(panelMarkerAtom)),
      compositor_(std::move(compositor)) {}

Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> ScreenCaptureBackend::startCapture(
    VideoSource source, WindowCaptureConfiguration configuration, std::shared_ptr<CaptureSampleHandling> handler) {
  const std::optional<ContentFilter> filter = registry_->filter(source.id);
  if (!filter) co_return unexpected(WindowCaptureError::sourceUnavailable());
  // A rectangle in the configuration wins over the area kept in the filter; with neither, the area
  // stays empty and a display is read whole.
  const ScreenStream::Settings settings{configuration.width,
                                        configuration.height,
                                        framesPerSecond(configuration.frameRate),
                                        configuration.showsCursor,
                                        configuration.sourceRect ? configuration.sourceRect : filter->area,
                                        panelMarkerAtom_,
                                        compositor_};
  auto stream = ScreenStream::open(displayName_, *filter, settings, handler);
  if (!stream) co_return unexpected(stream.error());
  std::vector<std::shared_ptr<WindowCaptureRun>> sounds;
  if (configuration.capturesAppSound) {
    Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> starting =
        CaptureSound::start(*filter, sound_, handler);
    auto sound = co_await std::move(starting);
    // Returning early destroys the stream, whose destructor calls stop(); its thread has not been
    // started yet, so there is nothing to join.
    if (!sound) co_return unexpected(sound.error());
    // Success can still carry a null pointer, which must stay out of the list because
    // ScreenCaptureRun::stop() dereferences each entry.
    if (*sound) sounds.push_back(std::move(*sound));
  }
  if (configuration.microphone) {
    auto microphone = MicrophoneStream::open(configuration.microphone->deviceID, handler);
    if (!microphone) co_return unexpected(microphone.error());
    sounds.push_back(std::move(*microphone));
  }
  (*stream)->start();
  co_return std::make_shared<ScreenCaptureRun>(std::move(*stream), std::move(sounds), std::move(handler));
}

}  // namespace quorvel
