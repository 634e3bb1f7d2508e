// The window chooser on a scripted picker and scripted lookups: what each way of choosing answers, that
// a newer request cancels a waiting one, that late answers change nothing, and that every success parks
// exactly one capture target under its source while every failure parks none.
#include "ProductServices/Recorder/ContentSharingWindowPicker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "ProductServices/ScreenCapture/ContentFilterRegistry.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

// Set apart from the default 4242 of `chooserWindow`, so a window's process number alone tells
// ours from another program's. It counts only where a test hands it to `chooseDisplay` itself;
// choices that go through the display lookup are tested with `getpid()`.
constexpr std::int32_t chooserTestOwnProcess = 777;

// Presents nothing: the test reports what a person did, as the picker's thread would.
class ScriptedWindowPicker final : public WindowPicking {
 public:
  void observe(Observer observer) override { observer_ = std::move(observer); }
  void present() override { ++presented; }
  void cancel() override { ++cancelled; }

  // Calls the observer at once on the test's own thread, so one must have been registered through
  // `observe` first. Tests then drain `main` before they read the result of the request.
  void report(const WindowPickerOutcome& outcome) const { observer_(outcome); }

  int presented = 0;
  int cancelled = 0;

 private:
  Observer observer_;
};

// `topLevel` is made to differ from `id` (window 2 gets 1002), so an expected filter shows which
// of the two numbers was used. The frame is in pixels: 800 x 600 ends up as 400 x 300 points.
ContentWindow chooserWindow(std::uint32_t id, PixelRect frame, std::optional<std::string> title = "A page",
                            std::int32_t processID = 4242) {
  ContentWindow window;
  window.id = WindowID{id};
  window.topLevel = id + 1000;
  window.frame = frame;
  window.processID = processID;
  window.appName = "Browser";
  window.title = std::move(title);
  window.isOnScreen = true;
  return window;
}

// Display of 1440 x 900 points shown on 2880 x 1800 pixels, which is a scale of 2. Areas to record
// are cut to the 1440 x 900 bounds.
MonitorLayout::Display chooserDisplay(std::uint32_t id) {
  return {DisplayDescription(DisplayID{id}, {0, 0, 1440, 900}, 2, 0), {0, 0, 2880, 1800}};
}

class ContentSharingWindowPickerTest : public ::testing::Test {
 protected:
  ContentSharingWindowPickerTest() { make(); }

  // The lambdas read `listing`, `window` and `display` only when the chooser calls them, so a test
  // may set these after the chooser is built. Passing false hands over empty functions in place of
  // both lookups; the listing stays in place.
  void make(bool withLookups = true) {
    chooser = std::make_shared<ContentSharingWindowPicker>(
        main, registry, picker, [this] { return listing; }, 2.0,
        withLookups ? ContentSharingWindowPicker::LookUpWindow([this](std::uint32_t) { return foundWindow(); })
                    : ContentSharingWindowPicker::LookUpWindow(),
        withLookups ? ContentSharingWindowPicker::LookUpDisplay([this](std::uint32_t) { return foundDisplay(); })
                    : ContentSharingWindowPicker::LookUpDisplay());
  }

  // The number asked for is dropped on the way here, so a test can answer with a window of another
  // number and see whether the chooser notices.
  Task<std::optional<ContentWindow>> foundWindow() { co_return window; }
  Task<std::optional<ContentSharingWindowPicker::DisplayListing>> foundDisplay() { co_return display; }

  template <class MakeTask>
  auto start(MakeTask makeTask) {
    // Runs the task as far as it gets without outside help. A choice that waits for the picker
    // comes back unfinished, and the test then reports an outcome and drains `main` again.
    auto handle = spawn(main, std::move(makeTask));
    main.runUntilIdle();
    return handle;
  }

  template <class MakeTask>
  WindowChoice choose(MakeTask makeTask) {
    auto handle = start(std::move(makeTask));
    // With no time to wait, the choice has to be finished once `main` is idle. An unfinished one
    // fails the expectation below and is handed back as cancelled, so the test goes on without
    // reading an empty value.
    auto choice = blockingWait(handle, std::chrono::nanoseconds(0));
    EXPECT_TRUE(choice.has_value());
    return choice.value_or(WindowChoice::cancelled());
  }

  // The one target parked for a chosen source.
  std::optional<ContentFilter> parked(const WindowChoice& choice) const {
    // Only a chosen window or display carries a source, so this check has to come before `source`
    // is read.
    if (choice.kind != WindowChoice::Kind::chosen) return std::nullopt;
    return registry->filter(choice.source->id);
  }

  ManualExecutor main;
  std::shared_ptr<ContentFilterRegistry> registry = std::make_shared<ContentFilterRegistry>();
  std::shared_ptr<ScriptedWindowPicker> picker = std::make_shared<ScriptedWindowPicker>();
  Expected<std::vector<ContentWindow>, std::string> listing = std::vector<ContentWindow>{};
  std::optional<ContentWindow> window;
  std::optional<ContentSharingWindowPicker::DisplayListing> display;
  // Declared last and therefore released first, while the executor, the registry, the picker and
  // the scripted answers it was built with still exist.
  std::shared_ptr<ContentSharingWindowPicker> chooser;
};

TEST_F(ContentSharingWindowPickerTest, APickedWindowIsChosenAndParkedWithItsClaimedProcess) {
  auto request = start([&] { return chooser->chooseWindow(); });
  EXPECT_EQ(picker->presented, 1);
  // The byte FF can't occur in UTF-8. The title to show gets the replacement character EF BF BD in
  // its place, while `matchTitle` keeps the window's own bytes for comparing.
  picker->report(WindowPickerOutcome::chosen(chooserWindow(7, {10, 20, 800, 600}, "Talk \xFF")));
  main.runUntilIdle();
  const auto choice = blockingWait(request, std::chrono::nanoseconds(0));
  ASSERT_TRUE(choice && choice->kind == WindowChoice::Kind::chosen);
  const VideoSource& source = *choice->source;
  EXPECT_EQ(source.windowID, 7u);
  // 800 x 600 pixels at a scale of 2 give 400 x 300 points.
  EXPECT_EQ(source.widthPoints, 400);
  EXPECT_EQ(source.heightPoints, 300);
  EXPECT_EQ(source.pixelScale, 2);
  EXPECT_EQ(source.windowTitle, "Talk \xEF\xBF\xBD");
  EXPECT_EQ(source.matchTitle, "Talk \xFF");
  EXPECT_EQ(source.appName, "Browser");
  EXPECT_EQ(source.display, std::nullopt);
  // The parked target names the window by its `id` 7, not by its top-level number 1007, along with
  // the process the window claimed, and it has no area.
  EXPECT_EQ(parked(*choice), (ContentFilter{ContentFilter::Window{WindowID{7}, 4242}, std::nullopt}));
  // Once the only waiting request is answered, the picker is dismissed exactly once.
  EXPECT_EQ(picker->cancelled, 1);
}

TEST_F(ContentSharingWindowPickerTest, ANewRequestCancelsTheWaitingOneAndThePickerStaysUp) {
  auto first = start([&] { return chooser->chooseWindow(); });
  auto second = start([&] { return chooser->chooseWindow(); });
  // The first request ends as soon as the second starts, without a report from the picker.
  EXPECT_EQ(blockingWait(first, std::chrono::nanoseconds(0)), WindowChoice::cancelled());
  EXPECT_FALSE(second.isFinished());
  // Each request presents the picker, even while it is already up. It isn't dismissed in between,
  // since the second request still needs it; that happens only after the answer below.
  EXPECT_EQ(picker->presented, 2);
  EXPECT_EQ(picker->cancelled, 0);
  picker->report(WindowPickerOutcome::failed("Another program holds the pointer. (X11 1)"));
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(second, std::chrono::nanoseconds(0)),
            WindowChoice::failed("Another program holds the pointer. (X11 1)"));
  EXPECT_EQ(picker->cancelled, 1);
}

TEST_F(ContentSharingWindowPickerTest, LateAnswersChangeNothing) {
  auto request = start([&] { return chooser->chooseWindow(); });
  picker->report(WindowPickerOutcome::cancelled());
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(request, std::chrono::nanoseconds(0)), WindowChoice::cancelled());
  // Nobody waits at this point. Even a report of a chosen window must not be kept as the answer to
  // a later request.
  picker->report(WindowPickerOutcome::cancelled());
  picker->report(WindowPickerOutcome::chosen(chooserWindow(7, {0, 0, 100, 100})));
  // Drained before the next request starts, so both late reports are dealt with while nothing is
  // waiting.
  main.runUntilIdle();
  // The next request waits for its own answer.
  auto next = start([&] { return chooser->chooseWindow(); });
  EXPECT_FALSE(next.isFinished());
  picker->report(WindowPickerOutcome::cancelled());
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(next, std::chrono::nanoseconds(0)), WindowChoice::cancelled());
}

TEST_F(ContentSharingWindowPickerTest, TheOverlaysWindowIsTakenOrGone) {
  struct Case {
    const char* name;
    std::optional<ContentWindow> found;
    WindowChoice::Kind expected;
  };
  // A window counts as gone unless the lookup returns the very number asked for, 7, with a frame
  // that isn't empty. A width of 0 is enough to rule it out, whatever the height.
  const Case cases[] = {
      {"found", chooserWindow(7, {0, 0, 640, 480}), WindowChoice::Kind::chosen},
      {"none found", std::nullopt, WindowChoice::Kind::windowGone},
      {"another number answered", chooserWindow(8, {0, 0, 640, 480}), WindowChoice::Kind::windowGone},
      {"an empty frame", chooserWindow(7, {0, 0, 0, 480}), WindowChoice::Kind::windowGone},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Has to be set before `choose`, because the lookup copies `window` while the task runs.
    window = each.found;
    const WindowChoice choice = choose([&] { return chooser->chooseWindowWithID(7); });
    EXPECT_EQ(choice.kind, each.expected);
    if (choice.kind == WindowChoice::Kind::chosen) {
      EXPECT_EQ(choice.source->widthPoints, 320);
      EXPECT_EQ(choice.source->windowTitle, "A page");
      EXPECT_EQ(parked(choice), (ContentFilter{ContentFilter::Window{WindowID{7}, 4242}, std::nullopt}));
    }
  }
}

TEST_F(ContentSharingWindowPickerTest, WithoutLookupsTheOverlaysChoicesFail) {
  // Replaces the chooser that the fixture's constructor built with lookups.
  make(false);
  // A missing lookup is answered with a failure that says which one is missing, and not as a
  // window or display that is gone.
  EXPECT_EQ(choose([&] { return chooser->chooseWindowWithID(7); }),
            WindowChoice::failed("No window lookup is set up."));
  EXPECT_EQ(choose([&] { return chooser->chooseDisplay(1, std::nullopt); }),
            WindowChoice::failed("No display lookup is set up."));
}

TEST_F(ContentSharingWindowPickerTest, ADisplayLeavesOurPanelsAndFloatingWindowsOutAndKeepsOurOrdinaryOnes) {
  ContentWindow ordinary = chooserWindow(1, {0, 0, 400, 300}, "Library", chooserTestOwnProcess);
  ContentWindow floating = chooserWindow(2, {0, 0, 100, 100}, "Notice", chooserTestOwnProcess);
  // The layer is what sets this window apart from the ordinary one: both belong to our process,
  // but only the one without a raised layer may be recorded.
  floating.layer = 3;
  // A panel is left out because of `isPanel` alone; its process number -1 doesn't match ours.
  ContentWindow panel = chooserWindow(3, {0, 0, 100, 100}, std::nullopt, -1);
  panel.isPanel = true;
  const ContentWindow theirs = chooserWindow(4, {0, 0, 400, 300});
  // Our own process has to be among the listed programs, or the choice fails, as the next test
  // shows. Window 4 belongs to another program and so appears in neither list of the expected
  // filter.
  const ContentSharingWindowPicker::DisplayListing listing{
      chooserDisplay(5), {{4242, "Browser"}, {chooserTestOwnProcess, "Quorvel"}}, {ordinary, floating, panel, theirs}};
  const WindowChoice choice =
      chooser->chooseDisplay(listing, CaptureRect{1000, 800, 1000, 1000}, chooserTestOwnProcess);
  ASSERT_EQ(choice.kind, WindowChoice::Kind::chosen);
  // The area starts at 1000, 800 and is cut at the display's edges: 1440 - 1000 = 440 wide and 900
  // - 800 = 100 high. It is in points already, so unlike a window's frame it isn't halved.
  EXPECT_EQ(choice.source->widthPoints, 440);
  EXPECT_EQ(choice.source->heightPoints, 100);
  // Windows to leave out are named by top-level number, 1002 and 1003, while our ordinary window
  // to keep is named by its `id` 1.
  const ContentFilter expected{ContentFilter::Display{DisplayFilter{chooserDisplay(5), {1002, 1003}}, {WindowID{1}}},
                               CaptureRect{1000, 800, 440, 100}};
  EXPECT_EQ(parked(choice), expected);
}

TEST_F(ContentSharingWindowPickerTest, ADisplayChoiceFailsOrIsGoneUnlessTheListingNamesItAndUsAndFailuresParkNothing) {
  // One short of a full table: a single stray park would make the success below empty it.
  const Uuid earlier = Uuid::random();
  // Runs one time fewer than the capacity: a capacity of 4 would park three filters. Each gets its
  // own identifier, since parking again under a known one would not add to the count.
  for (std::size_t index = 0; index + 1 < ContentFilterRegistry::capacity; ++index) {
    registry->park(ContentFilter{ContentFilter::Window{WindowID{1}, -1}, std::nullopt},
                   index == 0 ? earlier : Uuid::random());
  }
  const MonitorLayout::Display five = chooserDisplay(5);
  struct Case {
    const char* name;
    std::optional<ContentSharingWindowPicker::DisplayListing> found;
    std::optional<CaptureRect> area;
    WindowChoice expected;
  };
  // These choices go through the lookup, which leaves the chooser to find our process itself, so a
  // listing that should get past that check names `getpid()`. The last area begins at 1500, right
  // of the display's edge at 1440, so nothing of it remains.
  const Case cases[] = {
      {"not found", std::nullopt, std::nullopt, WindowChoice::displayGone()},
      {"another number answered", ContentSharingWindowPicker::DisplayListing{chooserDisplay(6), {{getpid(), {}}}, {}},
       std::nullopt, WindowChoice::displayGone()},
      {"our process not listed", ContentSharingWindowPicker::DisplayListing{five, {{4242, "Browser"}}, {}},
       std::nullopt, WindowChoice::failed("The app's own windows could not be kept out of the recording.")},
      {"an area outside", ContentSharingWindowPicker::DisplayListing{five, {{getpid(), {}}}, {}},
       CaptureRect{1500, 0, 100, 100}, WindowChoice::failed("The area to record is empty.")},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    display = each.found;
    EXPECT_EQ(choose([&] { return chooser->chooseDisplay(5, each.area); }), each.expected);
  }
  window = chooserWindow(7, {0, 0, 0, 0});
  EXPECT_EQ(choose([&] { return chooser->chooseWindowWithID(7); }), WindowChoice::windowGone());
  // `listing` still holds its initial empty vector, so there is no candidate at all.
  EXPECT_EQ(choose([&] { return chooser->choosePictureInPicture(); }), WindowChoice::noPictureInPicture());
  display = ContentSharingWindowPicker::DisplayListing{five, {{getpid(), {}}}, {}};
  const WindowChoice whole = choose([&] { return chooser->chooseDisplay(5, std::nullopt); });
  ASSERT_EQ(whole.kind, WindowChoice::Kind::chosen);
  // Without an area the source names display 5 alone, which stands for the whole display.
  EXPECT_EQ(whole.source->display, (VideoDisplayArea{5, std::nullopt}));
  EXPECT_TRUE(parked(whole).has_value());
  // The success takes the last free place. Had one of the failures above parked something, the
  // table would have been full by then, and the success would have cleared out this first entry.
  EXPECT_TRUE(registry->filter(earlier).has_value());
}

TEST_F(ContentSharingWindowPickerTest, PictureInPictureTakesTheLargestViewableCandidateFirstOfEqualOnes) {
  // Largest of the correctly titled windows at 900 x 900, so it would win if windows that aren't
  // on screen were counted.
  ContentWindow hidden = chooserWindow(1, {0, 0, 900, 900}, "Picture-in-Picture");
  hidden.isOnScreen = false;
  const ContentWindow flat = chooserWindow(2, {0, 0, 900, 0}, "picture in picture");
  // Titles match whatever their case, with hyphens or with spaces. This window and the next both
  // cover 120000 pixels, and the one listed first wins.
  const ContentWindow first = chooserWindow(3, {0, 0, 400, 300}, "PICTURE-IN-PICTURE");
  const ContentWindow equal = chooserWindow(4, {0, 0, 300, 400}, "Picture in picture");
  const ContentWindow smaller = chooserWindow(5, {0, 0, 100, 100}, "Picture-in-Picture");
  // Larger than the rest, but its title only begins with the words. The whole title has to match.
  const ContentWindow other = chooserWindow(6, {0, 0, 1000, 1000}, "Picture-in-Picture of a talk");
  listing = std::vector{hidden, flat, first, equal, smaller, other};
  const WindowChoice choice = choose([&] { return chooser->choosePictureInPicture(); });
  ASSERT_EQ(choice.kind, WindowChoice::Kind::chosen);
  EXPECT_EQ(choice.source->windowID, 3u);
  EXPECT_EQ(parked(choice), (ContentFilter{ContentFilter::Window{WindowID{3}, 4242}, std::nullopt}));

  // Each of the three is ruled out for its own reason: off screen, no height, a longer title.
  listing = std::vector{hidden, flat, other};
  EXPECT_EQ(choose([&] { return chooser->choosePictureInPicture(); }), WindowChoice::noPictureInPicture());
  // A listing that fails is reported with its own message and not mistaken for one without a
  // candidate.
  listing = unexpected(std::string("The screen could not be read."));
  EXPECT_EQ(choose([&] { return chooser->choosePictureInPicture(); }),
            WindowChoice::failed("The screen could not be read."));
}

}  // namespace
}  // namespace quorvel
