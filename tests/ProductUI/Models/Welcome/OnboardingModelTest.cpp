// The welcome model over in-memory permissions: page moves and what each page reads, reads overtaken
// by a page change, requests that outlive one, and the welcome-seen flag.
#include "ProductUI/Models/Welcome/OnboardingModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "WelcomeSample.h"

namespace quorvel {
namespace {

using Page = OnboardingPage;
using Screen = ScreenRecordingAccessState;
using Voice = MicrophoneAccessState;
using Reads = std::vector<std::string>;

// Each test gets its own model over in-memory services. Tasks wait on the ManualExecutor until
// runUntilIdle(), which lets a test act between a read being queued, started and answered. main is
// declared before sample because sample is built on it and must be destroyed first.
class OnboardingModelTest : public ::testing::Test {
 protected:
  // Moves forward only. next() stops at the last page, so asking for a page behind the current one
  // would loop forever. The reads queued by the pages passed are run at the end.
  void walkTo(Page page) {
    while (sample.model->page().get() != page) sample.model->next();
    main.runUntilIdle();
  }
  // Runs one of the model's tasks as far as it can go. If the service is on hold, this returns
  // with the task still waiting for its answer.
  void start(Task<void> (OnboardingModel::*operation)()) {
    spawn(main, [model = sample.model, operation] { return ((*model).*operation)(); });
    main.runUntilIdle();
  }

  ManualExecutor main;
  WelcomeSample sample{main};
  OnboardingModel& model = *sample.model;
};

TEST_F(OnboardingModelTest, StartsOnTheFirstPageHavingReadNothing) {
  EXPECT_EQ(model.page().get(), Page::welcome);
  EXPECT_EQ(model.pageNumber(), 1);
  EXPECT_EQ(OnboardingModel::pageCount, 5);
  EXPECT_TRUE(model.isFirstPage());
  EXPECT_FALSE(model.isLastPage());
  EXPECT_EQ(model.screenRecording().get(), Screen::unknown);
  EXPECT_FALSE(model.screenRecordingAsked().get());
  EXPECT_EQ(model.microphone().get(), std::nullopt);
  EXPECT_EQ(model.shortcuts().get(), std::nullopt);
  EXPECT_EQ(model.folders().get(), std::nullopt);
  // The executor is drained first, so a read queued at construction would show up in the counts.
  main.runUntilIdle();
  EXPECT_EQ(sample.screen->readCount() + sample.voice->readCount(), 0);
  EXPECT_TRUE(sample.reads.empty());
}

TEST(OnboardingPage, RawValuesNameTheFivePagesInOrder) {
  for (std::int64_t raw = 0; raw < 5; ++raw) {
    ASSERT_TRUE(onboardingPage(raw));
    EXPECT_EQ(rawValue(*onboardingPage(raw)), raw);
    EXPECT_EQ(allOnboardingPages[std::size_t(raw)], *onboardingPage(raw));
  }
  EXPECT_EQ(onboardingPage(-1), std::nullopt);
  EXPECT_EQ(onboardingPage(5), std::nullopt);
}

TEST_F(OnboardingModelTest, ShowsAtLaunchUntilTrueIsStored) {
  struct Case {
    std::optional<SettingsValue> stored;
    bool shows;
  };
  // Only a stored boolean true hides the welcome; the integer 1 and the string "true" do not
  // count.
  const std::vector<Case> cases{
      {std::nullopt, true},
      {SettingsValue(false), true},
      {SettingsValue(true), false},
      {SettingsValue(std::int64_t{1}), true},
      {SettingsValue(std::string("true")), true},
  };
  for (const auto& [stored, shows] : cases) {
    sample.store->set(stored, ShellSettings::Key::welcomeSeen);
    // 99 marks the case with nothing stored in the failure message.
    EXPECT_EQ(model.showsAtLaunch(), shows) << (stored ? stored->index() : 99);
  }
}

TEST_F(OnboardingModelTest, EnteringAPageReadsWhatItShowsOnce) {
  struct Case {
    Page page;
    Reads reads;
    int screenReads;
    int voiceReads;
  };
  // The permission pages read through their services, which count the reads; the other two leave
  // names in reads. The library page reads the shortcuts as well as the folders.
  const std::vector<Case> cases{
      {Page::screenRecording, {}, 1, 0},
      {Page::microphone, {}, 0, 1},
      {Page::shortcuts, {"shortcuts"}, 0, 0},
      {Page::library, {"shortcuts", "folders"}, 0, 0},
  };
  for (const auto& [page, reads, screenReads, voiceReads] : cases) {
    WelcomeSample fresh(main);
    fresh.model->go(page);
    // Going to the page already shown must not read again, so the counts stay at one.
    fresh.model->go(page);
    main.runUntilIdle();
    EXPECT_EQ(fresh.model->pageNumber(), rawValue(page) + 1);
    EXPECT_EQ(fresh.reads, reads) << rawValue(page);
    EXPECT_EQ(fresh.screen->readCount(), screenReads) << rawValue(page);
    EXPECT_EQ(fresh.voice->readCount(), voiceReads) << rawValue(page);
  }
  sample.model->go(Page::library);
  main.runUntilIdle();
  EXPECT_EQ(model.shortcuts().get(), sample.shortcuts);
  EXPECT_EQ(model.folders().get(), sample.folders);
  // Both moves happen before the executor runs, so the microphone's read finds its page already
  // left and stores nothing.
  sample.model->go(Page::microphone);
  sample.model->go(Page::screenRecording);
  main.runUntilIdle();
  EXPECT_EQ(model.microphone().get(), std::nullopt) << "left before its read ran";
  EXPECT_EQ(model.screenRecording().get(), Screen::notAllowed);
}

TEST_F(OnboardingModelTest, FieldsTellTheirObserversOnlyOfRealChanges) {
  int shortcutChanges = 0;
  int pageChanges = 0;
  int folderChanges = 0;
  const auto a = model.shortcuts().observe([&] { ++shortcutChanges; });
  const auto b = model.page().observe([&] { ++pageChanges; });
  const auto c = model.folders().observe([&] { ++folderChanges; });
  // Going to shortcuts reads one item and to library two; back() and next() repeat that, which
  // makes six reads and four page changes. The values read are equal each time, so the shortcut
  // and folder observers are told once.
  model.go(Page::shortcuts);
  model.go(Page::library);
  model.back();
  model.next();
  EXPECT_EQ(sample.reads.size(), 6u);
  EXPECT_EQ(shortcutChanges, 1);
  EXPECT_EQ(folderChanges, 1);
  EXPECT_EQ(pageChanges, 4);
  // Now the next read differs from the stored value, so going back to the shortcuts page tells the
  // observer a second time.
  sample.shortcuts.search.reset();
  model.back();
  EXPECT_EQ(shortcutChanges, 2);
  model.begin();
  // The model is already on the first page, so this second begin() is no page change: back() made
  // five and the first begin() six.
  model.begin();
  EXPECT_EQ(pageChanges, 6);
}

TEST_F(OnboardingModelTest, RelativeMovesStopAtBothEndsAndAdvanceFinishesOnTheLast) {
  int closes = 0;
  model.setOnClose([&] { ++closes; });
  model.back();
  EXPECT_EQ(model.page().get(), Page::welcome);
  for (const Page page : {Page::screenRecording, Page::microphone, Page::shortcuts, Page::library}) {
    model.advance();
    EXPECT_EQ(model.page().get(), page);
  }
  EXPECT_TRUE(model.isLastPage());
  // On the last page next() does nothing, whereas advance() finishes: it runs the closer and
  // stores the flag.
  model.next();
  EXPECT_EQ(model.page().get(), Page::library);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(model.showsAtLaunch());
  model.back();
  EXPECT_EQ(model.page().get(), Page::shortcuts);
  model.next();
  model.advance();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(model.showsAtLaunch());
  EXPECT_EQ(sample.store->value("shell.welcomeSeen"), SettingsValue(true));
  EXPECT_EQ(model.page().get(), Page::library) << "until the next begin";
  model.begin();
  EXPECT_EQ(model.page().get(), Page::welcome);
}

TEST_F(OnboardingModelTest, KeysMovePagesAndFinishAndTheRestAreDeclined) {
  using Key = ShellWindowKey;
  struct Case {
    Page from;
    Key key;
    bool used;
    Page to;
    bool finishes;
  };
  // A key can be used without moving: left on the first page and right on the last are taken and
  // change nothing. Confirm acts like advance(), so it finishes on the last page, while escape
  // finishes from the first page as well as a middle one.
  const std::vector<Case> cases{
      {Page::welcome, Key::left, true, Page::welcome, false},
      {Page::welcome, Key::right, true, Page::screenRecording, false},
      {Page::welcome, Key::confirm, true, Page::screenRecording, false},
      {Page::microphone, Key::left, true, Page::screenRecording, false},
      {Page::library, Key::right, true, Page::library, false},
      {Page::library, Key::confirm, true, Page::library, true},
      {Page::shortcuts, Key::escape, true, Page::shortcuts, true},
      {Page::welcome, Key::escape, true, Page::welcome, true},
      {Page::microphone, Key::up, false, Page::microphone, false},
      {Page::microphone, Key::down, false, Page::microphone, false},
      {Page::library, Key::find, false, Page::library, false},
  };
  for (const auto& [from, key, used, to, finishes] : cases) {
    WelcomeSample fresh(main);
    int closes = 0;
    fresh.model->setOnClose([&] { ++closes; });
    fresh.model->go(from);
    EXPECT_EQ(fresh.model->handle(key), used) << rawValue(from) << " " << int(key);
    EXPECT_EQ(fresh.model->page().get(), to) << rawValue(from) << " " << int(key);
    EXPECT_EQ(closes, finishes ? 1 : 0) << rawValue(from) << " " << int(key);
    EXPECT_EQ(fresh.model->showsAtLaunch(), !finishes) << rawValue(from) << " " << int(key);
  }
  // Runs the reads that the moves in the loop queued on the shared executor.
  main.runUntilIdle();
}

TEST_F(OnboardingModelTest, AReadOvertakenByAPageChangeBeginOrFinishIsDropped) {
  struct Case {
    std::string name;
    std::function<void(OnboardingModel&)> leave;
  };
  // finish() leaves the page where it is, yet its case must drop the read too, so comparing the
  // page before and after would not be enough to spot an overtaken read.
  const std::vector<Case> cases{
      {"next page", [](OnboardingModel& model) { model.next(); }},
      {"page before", [](OnboardingModel& model) { model.back(); }},
      {"begin", [](OnboardingModel& model) { model.begin(); }},
      {"finish", [](OnboardingModel& model) { model.finish(); }},
  };
  for (const auto& [name, leave] : cases) {
    WelcomeSample fresh(main);
    // The hold keeps the answer back: the read has begun, as its count of one shows, but cannot
    // end before release(), so leave() falls in between.
    fresh.voice->hold();
    fresh.model->go(Page::microphone);
    main.runUntilIdle();
    ASSERT_EQ(fresh.voice->readCount(), 1) << name;
    leave(*fresh.model);
    fresh.voice->release();
    main.runUntilIdle();
    EXPECT_EQ(fresh.model->microphone().get(), std::nullopt) << name;
  }
  // The counterpart without leaving: the same read is stored, which shows that the cases above
  // fail to store because of the move.
  model.go(Page::microphone);
  main.runUntilIdle();
  EXPECT_EQ(model.microphone().get(), Voice::notAsked) << "a read left to answer is stored";
}

TEST_F(OnboardingModelTest, ARecheckStoresWhatTheServiceNowSays) {
  walkTo(Page::microphone);
  sample.voice->setState(Voice::refused);
  start(&OnboardingModel::recheckMicrophone);
  EXPECT_EQ(model.microphone().get(), Voice::refused);
  // The model is still on the microphone page here, so a recheck stores its result whichever page
  // is shown.
  sample.screen->setState(Screen::allowed);
  start(&OnboardingModel::recheckScreenRecording);
  EXPECT_EQ(model.screenRecording().get(), Screen::allowed);
  // A recheck only reads the state; it must never put the question to the user.
  EXPECT_EQ(sample.screen->requestCount() + sample.voice->requestCount(), 0);
}

TEST_F(OnboardingModelTest, ARequestWaitsAloneAndItsAnswerIsStoredAfterAPageChange) {
  walkTo(Page::screenRecording);
  sample.screen->setAnswer(Screen::allowed);
  sample.screen->hold();
  start(&OnboardingModel::requestScreenRecording);
  EXPECT_TRUE(model.isAsking());
  // One pending request blocks both kinds: the microphone is not asked at all, and the screen
  // service keeps its single request.
  start(&OnboardingModel::requestMicrophone);
  start(&OnboardingModel::requestScreenRecording);
  EXPECT_EQ(sample.voice->requestCount(), 0);
  EXPECT_EQ(sample.screen->requestCount(), 1);
  EXPECT_FALSE(model.screenRecordingAsked().get()) << "only once answered";
  // Unlike a page's read, a request's answer is kept after a page change, since the user has in
  // fact answered.
  model.go(Page::library);
  sample.screen->release();
  main.runUntilIdle();
  EXPECT_EQ(model.screenRecording().get(), Screen::allowed);
  EXPECT_TRUE(model.screenRecordingAsked().get());
  EXPECT_FALSE(model.isAsking());

  // The answer has cleared the asking state, so a new request gets through.
  sample.voice->setAnswer(Voice::refused);
  start(&OnboardingModel::requestMicrophone);
  EXPECT_EQ(model.microphone().get(), Voice::refused);
  EXPECT_FALSE(model.isAsking());

  // begin() forgets that screen recording was asked for but keeps both known permission states.
  model.begin();
  EXPECT_FALSE(model.screenRecordingAsked().get());
  EXPECT_EQ(model.screenRecording().get(), Screen::allowed);
  EXPECT_EQ(model.microphone().get(), Voice::refused);
}

// No closer is set here, so finish() must cope without one and still store the flag, leaving the
// page unchanged.
TEST_F(OnboardingModelTest, FinishWithoutACloserStillRecordsTheFlag) {
  walkTo(Page::shortcuts);
  model.finish();
  EXPECT_FALSE(model.showsAtLaunch());
  EXPECT_EQ(model.page().get(), Page::shortcuts);
}

}  // namespace
}  // namespace quorvel
