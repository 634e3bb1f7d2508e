/*
 * Drives a saver whose requests are numbered in the order of submission, against a store that can
 * hold a write behind a gate, refuse one, or answer with an identifier. A test takes a request
 * from submit, runs write as a task on a manual executor, and pumps that executor until the
 * outcome is in. The outcome is then checked against the documents and identities that reached the
 * store. The last test pins the numbers that store errors put in the log.
 */
#include <gtest/gtest.h>

#include <thread>

#include "GatedMarkupStore.h"
#include "Markup/Store/MarkupSaver.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

class MarkupSaverTest : public ::testing::Test {
 protected:
  // The width doubles as a tag, so a stored document can be matched to the request that carried
  // it.
  MarkupDocument documentNumbered(std::int64_t width) { return MarkupDocument(MarkupPixelSize{width, 10}); }

  // Runs the main executor until the write has come back to it.
  MarkupSaveOutcome written(MarkupSaver::Request request) {
    return outcomeOf(
        spawn(main, [this, request = std::move(request)]() mutable { return saver.write(std::move(request)); }));
  }

  // Works in two stages: pump the executor until the handle finishes, then read the value through
  // a second task, since it can only be awaited inside a coroutine.
  MarkupSaveOutcome outcomeOf(const TaskHandle<MarkupSaveOutcome>& handle) {
    while (!handle.isFinished()) {
      main.runUntilIdle();
      std::this_thread::yield();
    }
    std::optional<MarkupSaveOutcome> outcome;
    spawn(main, [&outcome, handle]() -> Task<void> {
      auto value = handle.value();
      outcome = co_await value;
    });
    // The handle has already finished, so one run to idle completes the reading task. That fills
    // outcome before the dereference and before the captured reference goes out of scope.
    main.runUntilIdle();
    return *outcome;
  }

  ManualExecutor main;
  std::shared_ptr<GatedMarkupStore> store = std::make_shared<GatedMarkupStore>();
  MarkupSaver saver{store, "/pictures/shot.png", std::nullopt, ProductIdentity::placeholder()};
};

TEST_F(MarkupSaverTest, OnlyTheNewestRequestIsWrittenAndOnlyOnce) {
  const auto first = saver.submit(documentNumbered(1));
  const auto second = saver.submit(documentNumbered(2));
  const auto third = saver.submit(documentNumbered(3));
  EXPECT_EQ(third.number, 3);
  EXPECT_EQ(written(first), MarkupSaveOutcome::superseded());
  EXPECT_EQ(written(second), MarkupSaveOutcome::superseded());
  EXPECT_EQ(written(third), MarkupSaveOutcome::saved());
  // A request is spent by its write, so writing the newest one again stores nothing.
  EXPECT_EQ(written(third), MarkupSaveOutcome::superseded());
  ASSERT_EQ(store->saves().size(), 1u);
  EXPECT_EQ(store->saves()[0].document, documentNumbered(3));
  EXPECT_EQ(saver.queue().label(), ProductIdentity::placeholder().label("markup.save"));
}

TEST_F(MarkupSaverTest, SaveNowWaitsForTheWriteInProgressAndSupersedesTheQueue) {
  // Three throwaway requests use up numbers 1 to 3, so the returned one is number 4, like its
  // document.
  const auto fourth = [&] {
    for (int skipped = 0; skipped < 3; ++skipped) saver.submit(documentNumbered(skipped));
    return saver.submit(documentNumbered(4));
  }();
  store->close();
  const auto writingFourth = spawn(main, [this, fourth] { return saver.write(fourth); });
  main.runUntilIdle();
  // Request 4 must be inside the store before 5 is submitted, or 5 would supersede it.
  store->waitForArrival();
  const auto fifth = saver.submit(documentNumbered(5));
  const auto writingFifth = spawn(main, [this, fifth] { return saver.write(fifth); });
  main.runUntilIdle();

  // saveNow blocks this thread until the write in progress ends, so the gate has to open from
  // another one.
  std::thread opener([this] { store->open(); });
  EXPECT_EQ(saver.saveNow(documentNumbered(6)), MarkupSaveOutcome::saved());
  opener.join();
  EXPECT_EQ(outcomeOf(writingFourth), MarkupSaveOutcome::saved());
  const MarkupSaveOutcome fifthOutcome = outcomeOf(writingFifth);
  const auto saves = store->saves();
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(saves.front().document, documentNumbered(4));
  EXPECT_EQ(saves.back().document, documentNumbered(6));
  // Request 5 reaches the store only when the gate opened before saveNow took its number; once that
  // number is out, request 5 is superseded.
  if (saves.size() == 2) {
    EXPECT_EQ(fifthOutcome, MarkupSaveOutcome::superseded());
  } else {
    EXPECT_EQ(saves.size(), 3u);
    EXPECT_EQ(fifthOutcome, MarkupSaveOutcome::saved());
  }
}

TEST_F(MarkupSaverTest, AFailureIsLoggedAndTheNextRequestWritesAgain) {
  QuorvelCore::LogCapture log;
  // The failure applies to one write, so the second request succeeds without any reset.
  store->failNext(MarkupStoreError::notPermitted());
  EXPECT_EQ(written(saver.submit(documentNumbered(1))), MarkupSaveOutcome::failed(MarkupStoreError::notPermitted()));
  EXPECT_EQ(log.messages("Markup"), (std::vector<std::string>{"a markup document was not stored: reason 2"}));
  EXPECT_EQ(written(saver.submit(documentNumbered(2))), MarkupSaveOutcome::saved());
}

TEST_F(MarkupSaverTest, TheFirstIdentifierTheStoreFilesUnderIsKept) {
  const Uuid filed = Uuid::random();
  store->answerWith(filed);
  written(saver.submit(documentNumbered(1)));
  // A different answer to the second write shows that the identifier from the first is not
  // replaced.
  store->answerWith(Uuid::random());
  written(saver.submit(documentNumbered(2)));
  written(saver.submit(documentNumbered(3)));
  const auto saves = store->saves();
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_EQ(saves[0].identity, std::nullopt);
  EXPECT_EQ(saves[1].identity, filed);
  EXPECT_EQ(saves[2].identity, filed);

  const Uuid known = Uuid::random();
  MarkupSaver knowing(store, "/pictures/other.png", known, ProductIdentity::placeholder());
  knowing.saveNow(documentNumbered(4));
  // The second save is the telling one: had the first answer replaced the known identifier, it
  // would show up here.
  knowing.saveNow(documentNumbered(5));
  EXPECT_EQ(store->saves().back().identity, known);
}

TEST(MarkupStoreErrorTest, LogCodes) {
  EXPECT_EQ(MarkupStoreError::diskFull().logCode(), 1);
  EXPECT_EQ(MarkupStoreError::notPermitted().logCode(), 2);
  EXPECT_EQ(MarkupStoreError::pictureGone().logCode(), 3);
  // Codes 1 to 3 belong to the named errors. Here failed(0) logs 4, while failed(5) keeps its own
  // 5.
  EXPECT_EQ(MarkupStoreError::failed(0).logCode(), 4);
  EXPECT_EQ(MarkupStoreError::failed(5).logCode(), 5);
  EXPECT_FALSE(MarkupStoreError::failed(5).reason().empty());
}

}  // namespace
}  // namespace quorvel
