/*
 * Pins down the behaviour of the capture doubles, so that a test built on them can rely on what
 * they answer and record. Most are given their answers up front, are called through the interface
 * of the real service, and are then asked what they saw. Asynchronous calls run on a manual
 * executor, which makes their order fixed. Several tests change the answer midway to show which
 * state a double reads, and when.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Doubles/CollectingRecordingLauncher.h"
#include "CaptureBar/Doubles/DiscardingShotSink.h"
#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/Doubles/FakeScreenPixelReader.h"
#include "CaptureBar/Doubles/FakeScreenRecordingPermission.h"
#include "CaptureBar/Doubles/FakeScreenshotCapturer.h"
#include "CaptureBar/Doubles/FakeShotFiles.h"
#include "CaptureBar/Doubles/FakeShotPasteboard.h"
#include "CaptureBar/Doubles/FakeShotPicture.h"
#include "CaptureBar/Doubles/FakeShotTrash.h"
#include "CaptureBar/Doubles/FakeWindowLister.h"
#include "CaptureBar/Doubles/FixedDisplayLister.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"

namespace quorvel {
namespace {

using Modifiers = KeyCombination::Modifiers;

TEST(FakeHotKeyRegistrar, RefusesAsTheDisplayServerWould) {
  ManualExecutor main;
  // The three combinations share a key and differ in their modifiers. The first set passed to the
  // registrar holds the unavailable ones, the second those held by the system. The overlaps
  // between the cases show the order of the checks.
  const KeyCombination shiftOption{20, Modifiers::shift | Modifiers::option};
  const KeyCombination controlOption{20, Modifiers::control | Modifiers::option};
  const KeyCombination commandShift{20, Modifiers::command | Modifiers::shift};
  const auto registrar =
      std::make_shared<FakeHotKeyRegistrar>(main, std::unordered_set<KeyCombination>{controlOption, commandShift},
                                            std::unordered_set<KeyCombination>{shiftOption, controlOption});
  const HotKeyName bar = HotKeyName::captureBar();
  const HotKeyName search = HotKeyName::search();

  // This combination is also in the system's set, so the check for a usable combination comes
  // before that one.
  EXPECT_EQ(registrar->registerAs(shiftOption, bar),
            unexpected(HotKeyError::notUsable(KeyCombination::Missing::controlOrCommand)));
  // In both sets, and reported as held by the system, so that check comes before availability.
  EXPECT_EQ(registrar->registerAs(controlOption, bar), unexpected(HotKeyError::heldBySystem()));
  EXPECT_EQ(registrar->registerAs(commandShift, bar), unexpected(HotKeyError::unavailable(-9878)));
  EXPECT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, bar).has_value());
  // The error names the holder of the combination, which is the bar and not the name that asked.
  EXPECT_EQ(registrar->registerAs(KeyCombination::captureBarDefault, search),
            unexpected(HotKeyError::heldByShortcut(bar)));
  // A name may register its own combination again. It replaces the entry instead of adding one, so
  // the count stays at 1.
  EXPECT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, bar).has_value());
  EXPECT_EQ(registrar->registered().size(), 1U);

  // Made unavailable after it was registered. The new attempt fails, but the earlier registration
  // stays in force.
  registrar->unavailable.insert(KeyCombination::captureBarDefault);
  EXPECT_EQ(registrar->registerAs(KeyCombination::captureBarDefault, bar), unexpected(HotKeyError::unavailable(-9878)));
  EXPECT_EQ(registrar->registered().at(bar), KeyCombination::captureBarDefault);
}

TEST(FakeHotKeyRegistrar, SendsPressesOfRegisteredNamesToEveryListener) {
  ManualExecutor main;
  const auto registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  const HotKeyName bar = HotKeyName::captureBar();
  auto first = registrar->presses();
  // Held in an optional so that the test can end this stream while the first one lives on.
  std::optional<AsyncStream<HotKeyName>> second = registrar->presses();

  // Nothing is registered under the name yet, so the press is turned down and reaches no listener.
  EXPECT_FALSE(registrar->press(bar, 3.0));
  ASSERT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, bar).has_value());
  EXPECT_TRUE(registrar->press(bar, 12.5));
  EXPECT_EQ(registrar->lastPressUptime(bar), 12.5);
  // Each stream gets the press for itself: reading it from the first does not take it from the
  // second.
  EXPECT_EQ(runUntilIdle(main, [&]() -> Task<std::optional<HotKeyName>> { co_return co_await first.next(); }),
            std::optional<HotKeyName>(bar));
  EXPECT_EQ(runUntilIdle(main, [&]() -> Task<std::optional<HotKeyName>> { co_return co_await second->next(); }),
            std::optional<HotKeyName>(bar));

  // A press without a time clears the 12.5 recorded before instead of keeping it.
  EXPECT_TRUE(registrar->press(bar, std::nullopt));
  EXPECT_EQ(registrar->lastPressUptime(bar), std::nullopt);
  registrar->unregister(bar);
  EXPECT_FALSE(registrar->press(bar, 20.0));

  second.reset();
  // Dropping a stream does not remove its listener at once. The removal waits for the executor, so
  // the count goes from 2 to 1 after the run.
  EXPECT_EQ(registrar->listenerCount(), 2U);
  main.runUntilIdle();
  EXPECT_EQ(registrar->listenerCount(), 1U);
}

TEST(FakeScreenPixelReader, ReadsThePatternOfFrozenDisplaysOnly) {
  const DisplayDescription& display = FixedDisplayLister::sampleDisplay();
  FakeScreenPixelReader reader(true);
  const Magnifier topLeft({0, 0}, display, std::nullopt);
  // Without a freeze there is nothing to read, even though the reader is allowed to.
  EXPECT_EQ(reader.pixels(topLeft), std::nullopt);

  reader.freezeNow({display});
  const auto corner = reader.pixels(topLeft);
  ASSERT_TRUE(corner.has_value());
  EXPECT_EQ(corner->across, 15);
  for (std::int64_t row = 0; row < 15; ++row) {
    for (std::int64_t column = 0; column < 15; ++column) {
      // The magnifier is 15 pixels across with its centre at index 7. Centred on pixel 0, column 6
      // would be pixel -1, so the cells before 7 in either direction lie off the display and have
      // no colour.
      const bool onScreen = row >= 7 && column >= 7;
      EXPECT_EQ(corner->colour(column, row).has_value(), onScreen) << column << "," << row;
    }
  }
  EXPECT_EQ(corner->centre(), 0x4477AAU);

  // At two pixels a point, 1511.9 becomes 3023.8 and is cut to 3023, the last column of a display
  // 3024 pixels wide. In the same way 981.9 gives row 1963 of 1964.
  const Magnifier lastPixel({1511.9, 981.9}, display, std::nullopt);
  ASSERT_EQ(lastPixel.pixelX, 3023);
  const auto farCorner = reader.pixels(lastPixel);
  ASSERT_TRUE(farCorner.has_value());
  EXPECT_TRUE(farCorner->colour(7, 7).has_value());
  // One cell right of the centre would be column 3024, just past the edge.
  EXPECT_FALSE(farCorner->colour(8, 7).has_value());
  EXPECT_FALSE(farCorner->colour(7, 8).has_value());

  reader.discard();
  EXPECT_EQ(reader.pixels(topLeft), std::nullopt);
  // With reading switched off, a freeze still counts but leaves nothing to read.
  reader.canRead = false;
  reader.freezeNow({display});
  EXPECT_EQ(reader.pixels(topLeft), std::nullopt);
  EXPECT_EQ(reader.freezeCount(), 2);
  // Reads that answer nothing count too: one before the freeze, two of the corners, one after the
  // discard and one after the failed freeze.
  EXPECT_EQ(reader.readCount(), 5);
  EXPECT_EQ(reader.discardCount(), 1);

  // The pattern is a fixed function of the pixel's position and can be asked for without a freeze.
  EXPECT_EQ(FakeScreenPixelReader::colour(0, 4), 0x8A8A94U);
  EXPECT_EQ(FakeScreenPixelReader::colour(4, 4), 0xD8D8DEU);
  EXPECT_EQ(FakeScreenPixelReader::colour(9, 33), 0x4477AAU);
}

TEST(FakeScreenshotCapturer, HeldCapturesAnswerWhatHoldsWhenTheyAreReleased) {
  ManualExecutor main;
  FakeScreenshotCapturer capturer(FakeScreenshotCapturer::sampleShot(), std::nullopt);
  const ScreenshotRequest request{DisplayTarget{DisplayID{1}}, false, true};

  capturer.holdCaptures();
  const auto handle = spawn(main, capturer.capture(request));
  main.runUntilIdle();
  // The request is recorded when the capture begins, not when it is answered.
  EXPECT_EQ(capturer.requests(), std::vector<ScreenshotRequest>{request});
  EXPECT_EQ(capturer.heldCaptureCount(), 1U);
  EXPECT_FALSE(handle.isFinished());

  // Set while the capture is held and before its release. The capture was begun without an error
  // and still ends with this one, so the answer is chosen at the release.
  capturer.setError(ScreenshotError::targetUnavailable());
  capturer.releaseCaptures();
  main.runUntilIdle();
  const auto outcome = *blockingWait(handle, std::chrono::nanoseconds(0));
  EXPECT_EQ(outcome.error(), ScreenshotError::targetUnavailable());
  // A release also ends the holding, so the next capture answers without another release.
  EXPECT_FALSE(capturer.holdsCaptures());

  capturer.setError(std::nullopt);
  const auto shot = runUntilIdle(main, [&] { return capturer.capture(request); });
  ASSERT_TRUE(shot.has_value() && shot->has_value());
  EXPECT_EQ((*shot)->sourceAppName, "Example Notes");
  EXPECT_EQ(capturer.requests().size(), 2U);
}

TEST(CaptureSamples, DescribeOneDisplayOnePictureAndThreeWindows) {
  const std::vector<std::uint8_t>& png = FakeScreenshotCapturer::onePixelPNG();
  ASSERT_EQ(png.size(), 69U);
  // The first four bytes of the PNG signature.
  EXPECT_EQ((std::vector<std::uint8_t>(png.begin(), png.begin() + 4)),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));

  const CapturedShot& shot = FakeScreenshotCapturer::sampleShot();
  EXPECT_EQ(shot.pixelWidth(), 1);
  EXPECT_EQ(shot.pixelScale, 2);
  EXPECT_EQ(shot.capturedAt.time_since_epoch(), std::chrono::seconds(1'791'000'000));
  EXPECT_EQ(shot.windowTitle, "Shopping list");
  // The sample picture returns its PNG bytes for whatever format is asked here, so the content
  // does not tell one format from another.
  EXPECT_EQ(shot.picture->encoded(ScreenshotFormat::heic), png);

  EXPECT_EQ(FixedDisplayLister::sampleLayout().displays,
            std::vector<DisplayDescription>{FixedDisplayLister::sampleDisplay()});
  EXPECT_EQ(FixedDisplayLister::sampleDisplay().pixelSize(), (PixelSize{3024, 1964}));
  const std::vector<ListedWindow>& windows = FakeWindowLister::sampleWindows();
  ASSERT_EQ(windows.size(), 3U);
  // The window flagged as own comes first, so tests that need a window of another app take index 1
  // or 2.
  EXPECT_TRUE(windows[0].isOwn);
  EXPECT_EQ(windows[2].appName, "Example Browser");
}

TEST(FakeShotPicture, RecordsEveryEncodingAndFailsOnlyItsFormat) {
  const FakeShotPicture picture(2, 2, {1, 2}, 0, ScreenshotFormat::heic);
  EXPECT_EQ(picture.encoded(ScreenshotFormat::png), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(picture.encoded(ScreenshotFormat::jpeg), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(picture.encoded(ScreenshotFormat::heic),
            unexpected(ScreenshotError::encodingFailed(ScreenshotFormat::heic)));
  // The format that failed is listed as well, in the order of the calls.
  EXPECT_EQ(picture.encodedFormats(),
            (std::vector<ScreenshotFormat>{ScreenshotFormat::png, ScreenshotFormat::jpeg, ScreenshotFormat::heic}));
  // The test calls encoded on the main thread, so all three calls count, the failed one included.
  EXPECT_EQ(picture.encodingsOnMainThread(), 3);
}

TEST(InMemoryServices, AnswerWhatTheyWereGivenAndCountCalls) {
  ManualExecutor main;

  // Given an error, the lister answers with it instead of its windows, and the call is still
  // counted.
  FakeWindowLister lister({}, WindowListingError::failed(3));
  EXPECT_EQ(runUntilIdle(main, [&] { return lister.listWindows(); }),
            (Expected<std::vector<ListedWindow>, WindowListingError>(unexpected(WindowListingError::failed(3)))));
  EXPECT_EQ(lister.listCount(), 1);

  // The first value is the permission at the start, the second the answer to a request. A request
  // answered with true also turns the permission on.
  FakeScreenRecordingPermission permission(false, true);
  EXPECT_EQ(runUntilIdle(main, [&] { return permission.isScreenRecordingAllowed(); }), false);
  EXPECT_EQ(runUntilIdle(main, [&] { return permission.requestScreenRecording(); }), true);
  EXPECT_TRUE(permission.allowed());
  // Looking at allowed() is not counted as a read, and requests have a count of their own.
  EXPECT_EQ(permission.readCount(), 1);
  EXPECT_EQ(permission.requestCount(), 1);

  FixedDisplayLister displays(FixedDisplayLister::sampleLayout());
  EXPECT_EQ(displays.currentLayout(), FixedDisplayLister::sampleLayout());
  EXPECT_EQ(displays.readCount(), 1);
}

TEST(InMemoryShotHandling, RecordsOnlyWhatTheyAccept) {
  ManualExecutor main;
  const std::filesystem::path file = "/home/me/Pictures/shot.png";
  const SavedShot saved{file, {}, 1, 1, std::nullopt};

  FakeShotFiles files(false);
  // The refused copy leaves no trace in copied(), whereas revealing and annotating give no answer
  // and are recorded.
  EXPECT_EQ(runUntilIdle(main, [&] { return files.copyShotFile(file); }), false);
  files.revealInFileViewer(file, nullptr);
  files.annotate(saved);
  EXPECT_TRUE(files.copied().empty());
  EXPECT_EQ(files.revealed().size(), 1U);
  EXPECT_EQ(files.annotated().size(), 1U);

  FakeShotTrash trash(ShotTrashError::notPermitted());
  EXPECT_EQ(runUntilIdle(main, [&] { return trash.moveToTrash(file); }),
            (Expected<void, ShotTrashError>(unexpected(ShotTrashError::notPermitted()))));
  // A file that could not be moved is not listed. Once the error is cleared, the same call
  // succeeds and lists it.
  EXPECT_TRUE(trash.trashed().empty());
  trash.setError(std::nullopt);
  runUntilIdle(main, [&] { return trash.moveToTrash(file); });
  EXPECT_EQ(trash.trashed(), std::vector<std::filesystem::path>{file});

  FakeShotPasteboard pasteboard(false);
  int probes = 0;
  // The probe runs even when the pasteboard refuses the picture, so a test can observe the
  // attempt.
  pasteboard.onCopy = [&](const std::shared_ptr<const ShotPicture>&) { ++probes; };
  EXPECT_FALSE(pasteboard.copy(FakeScreenshotCapturer::sampleShot().picture));
  EXPECT_EQ(probes, 1);
  EXPECT_TRUE(pasteboard.pictures().empty());

  DiscardingShotSink discarding;
  // This sink keeps nothing to look at; the call just has to run.
  runUntilIdle(main, [&] { return discarding.shotSaved(saved); });
  CollectingRecordingLauncher launcher;
  const RecordingIntent intent{WindowTarget{WindowID{41}}, RecordingIntent::SystemSound::all, true};
  runUntilIdle(main, [&] { return launcher.launch(intent); });
  EXPECT_EQ(launcher.intents(), std::vector<RecordingIntent>{intent});
}

TEST(InMemoryCaptureSettings, KeepsOptionsAndShortcutsAndCountsOptionSaves) {
  InMemoryCaptureSettings settings(CaptureOptions{});
  CaptureOptions changed;
  changed.format = ScreenshotFormat::jpeg;

  settings.saveCaptureOptions(changed);
  // Saving equal options again counts as a second save, while the shortcut saves below leave the
  // count alone.
  settings.saveCaptureOptions(changed);
  settings.saveShortcut(KeyCombination::searchDefault, HotKeyName::search());
  settings.saveShortcut(std::nullopt, HotKeyName::captureBar());

  EXPECT_EQ(settings.saveCount(), 2);
  EXPECT_EQ(settings.loadCaptureOptions(), changed);
  EXPECT_EQ(settings.loadShortcut(HotKeyName::search()), KeyCombination::searchDefault);
  EXPECT_EQ(settings.loadShortcut(HotKeyName::captureBar()), std::nullopt);
  // Saving no combination removes the one stored under that name.
  settings.saveShortcut(std::nullopt, HotKeyName::search());
  EXPECT_EQ(settings.loadShortcut(HotKeyName::search()), std::nullopt);
}

}  // namespace
}  // namespace quorvel
