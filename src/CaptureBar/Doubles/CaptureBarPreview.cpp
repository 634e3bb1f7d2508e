/*
 * Builds a capture bar model over in-memory services and shares those same objects with the public
 * members, so a preview can steer what the bar sees. Shots go from the capturer through a pipeline
 * to a clipboard double, a file writer bound to one private folder, and a sink that drops them.
 * The folder is prepared at construction and again before every write.
 */
#include "CaptureBar/Doubles/CaptureBarPreview.h"

#include <system_error>
#include <utility>

#include "CaptureBar/Doubles/DiscardingShotSink.h"
#include "CaptureBar/Doubles/FakeShotPasteboard.h"
#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "QuorvelCore/Files/PrivateFolder.h"

namespace quorvel {

namespace {

// The returned callable owns its copy of the path and the plain writing function, so it can
// outlive this call.
ShotFileWriter::WritesHidden writingIntoPrivateFolder(std::filesystem::path folder) {
  return [folder = std::move(folder), write = ShotFileWriter::writingWithoutOverwriting()](
             ShotFileWriter::Bytes bytes, const std::filesystem::path& file) -> Expected<void, std::error_code> {
    // Prepared on each write, because the folder may be removed or replaced between two shots. A
    // failure returns before the file is touched.
    if (const Expected<void, int> prepared = preparePrivateFolder(folder); !prepared) {
      // The generic category reads the integer as an errno value, so callers can compare the
      // result with std::errc.
      return unexpected(std::error_code(prepared.error(), std::generic_category()));
    }
    return write(bytes, file);
  };
}

}  // namespace

std::filesystem::path CaptureBarPreview::folder() { return userTemporaryFolder() / "capture-preview"; }

CaptureBarPreview::CaptureBarPreview(Executor& main, DisplayLayout layout, CaptureOptions options, bool records,
                                     std::optional<ScreenshotError> captureError,
                                     std::optional<WindowListingError> listingError)
    : capturer(std::make_shared<FakeScreenshotCapturer>(FakeScreenshotCapturer::sampleShot(), captureError)),
      windows(std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(), listingError)),
      displays(std::make_shared<FixedDisplayLister>(std::move(layout))),
      settings(std::make_shared<InMemoryCaptureSettings>(options)),
      // Not allowed yet; a request is granted.
      permission(std::make_shared<FakeScreenRecordingPermission>(false, true)),
      clock(std::make_shared<ManualCountdownClock>()),
      pixels(std::make_shared<FakeScreenPixelReader>(true)),
      launcher(records ? std::make_shared<CollectingRecordingLauncher>() : nullptr) {
  // Made now, so that it is there before the first shot; a refusal shows at the first write.
  static_cast<void>(preparePrivateFolder(folder()));
  // One identity goes to both the file writer and the pipeline, so the two cannot disagree.
  const ProductIdentity identity = ProductIdentity::placeholder();
  ShotPipeline pipeline(capturer, std::make_shared<FakeShotPasteboard>(true),
                        ShotFileWriter(std::make_shared<FixedShotsFolder>(folder()), identity, std::nullopt,
                                       {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                                       writingIntoPrivateFolder(folder())),
                        std::make_shared<DiscardingShotSink>(), identity);
  // The pipeline is moved in, while the services are passed as shared pointers that the members
  // keep as well. A null launcher is what leaves recording out.
  model = CaptureBarModel::make(main, std::move(pipeline), windows, displays, settings, permission, clock, launcher,
                                pixels);
}

}  // namespace quorvel
