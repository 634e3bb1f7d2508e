/*
 * Checks doubles for browsing, trashing and handing out library files, all driven by a manual
 * executor. A helper runs one task to its end and returns its value, while the browser fixture
 * keeps a coroutine reading the change stream into a vector. Browser tests then alter the stored
 * items and compare the collected changes, in order, with what each call should have caused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "../LibrarySamples.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Doubles/FakeLibraryHandOut.h"
#include "ProductUI/Models/Doubles/FakeLibraryTrash.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using samples::id;

// Runs the task to its end on a manual executor and gives its value.
template <class T>
T run(ManualExecutor& main, Task<T> task) {
  // The optional lets T be a type without a default constructor. The task has to finish within
  // this single run, because the value is taken out right after it.
  std::optional<T> value;
  // The lambda is mutable because its body moves the captured task out.
  spawn(main, [&value, task = std::move(task)]() mutable -> Task<void> { value.emplace(co_await std::move(task)); });
  main.runUntilIdle();
  return std::move(*value);
}

class FakeLibraryBrowserTest : public ::testing::Test {
 protected:
  // Collects what an open change stream delivers.
  void listen() {
    // Only changes made after the stream is open are sure to be collected, so a test calls this
    // first, and the run below lets the stream open.
    spawn(main, [this]() -> Task<void> {
      AsyncStream<LibraryChanges> stream = co_await browser->changes();
      while (true) {
        const std::optional<LibraryChanges> change = co_await stream.next();
        if (!change) co_return;
        received.push_back(*change);
      }
    });
    main.runUntilIdle();
  }

  ManualExecutor main;
  std::shared_ptr<FakeLibraryBrowser> browser = std::make_shared<FakeLibraryBrowser>(std::vector<LibraryItem>{
      samples::item(1, LibraryItemKind::screenshot, 100), samples::item(2, LibraryItemKind::screenshot, 100),
      samples::item(3, LibraryItemKind::gif, 200)});
  std::vector<LibraryChanges> received;
};

TEST_F(FakeLibraryBrowserTest, ListsNewestFirstUpToTheLimit) {
  const auto listed = run(main, browser->items(2));
  ASSERT_TRUE(listed);
  // Items 1 and 2 share the date 100, so with a limit of 2 the gif at 200 comes first and item 1
  // wins the tie over item 2.
  EXPECT_EQ(*listed, (std::vector<LibraryItem>{samples::item(3, LibraryItemKind::gif, 200),
                                               samples::item(1, LibraryItemKind::screenshot, 100)}));
  EXPECT_TRUE(run(main, browser->items(0))->empty());
  EXPECT_TRUE(run(main, browser->items(-5))->empty());
  // Requests with a limit of 0 or below count as well: 2, 0 and -5 make three.
  EXPECT_EQ(browser->listRequestCount(), 3);
  browser->setError(LibraryIndexError::notOpen());
  EXPECT_EQ(run(main, browser->items(9)),
            (Expected<std::vector<LibraryItem>, LibraryIndexError>(unexpected(LibraryIndexError::notOpen()))));
}

TEST_F(FakeLibraryBrowserTest, ReportsPutsRemovalsAndGoneFiles) {
  listen();
  browser->put(samples::item(9));
  browser->put(samples::item(9));
  // No item has this id, so no change is sent.
  browser->remove({id(50)});
  // An id given twice is reported once.
  browser->remove({id(1), id(1)});
  browser->fileGone(id(2));
  main.runUntilIdle();
  // Three items at the start, plus 9, minus 1 leaves three. Item 2 is still stored although its
  // file is gone, because the browser drops it only when it looks again.
  EXPECT_EQ(browser->storedItems().size(), 3u);
  // The first look reports item 2 as removed; the second finds nothing new and sends nothing,
  // though it is counted.
  for (int look = 0; look < 2; ++look) {
    spawn(main, browser->lookAgain());
    main.runUntilIdle();
  }
  EXPECT_EQ(received, (std::vector<LibraryChanges>{
                          {.added = {id(9)}}, {.updated = {id(9)}}, {.removed = {id(1)}}, {.removed = {id(2)}}}));
  EXPECT_EQ(browser->lookCount(), 2);

  browser->finish();
  main.runUntilIdle();
  EXPECT_EQ(browser->listenerCount(), 0u);
  // With the stream finished this change reaches nobody, so the count below stays at 4.
  browser->emit({.added = {id(7)}});
  main.runUntilIdle();
  EXPECT_EQ(received.size(), 4u);
}

TEST(FakeLibraryTrash, ThrowsTheErrorOfAFileNameEveryTime) {
  ManualExecutor main;
  std::vector<std::filesystem::path> told;
  // Errors are keyed by file name without the folder. The callback is told only of files that were
  // really moved.
  FakeLibraryTrash trash({{"a.png", LibraryTrashError::notPermitted()}},
                         [&](const std::filesystem::path& file) { told.push_back(file); });
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(run(main, trash.moveToTrash("/x/a.png")),
              (Expected<void, LibraryTrashError>(unexpected(LibraryTrashError::notPermitted()))));
  }
  EXPECT_TRUE(run(main, trash.moveToTrash("/x/b.png")).has_value());
  EXPECT_EQ(trash.trashed(), std::vector<std::filesystem::path>{"/x/b.png"});
  EXPECT_EQ(told, std::vector<std::filesystem::path>{"/x/b.png"});
  // Passing nullopt clears the error for that name, so the next move of an a.png succeeds.
  trash.setError(std::nullopt, "a.png");
  EXPECT_TRUE(run(main, trash.moveToTrash("/y/a.png")).has_value());
}

TEST(FakeLibraryHandOut, HandsOutStandInsOrTheItemsOwnFiles) {
  ManualExecutor main;
  FakeLibraryHandOut handOut({{id(1), "/tmp/one.png"}});
  // An empty request succeeds with an empty list, which differs from the nullopt of a failure.
  EXPECT_EQ(run(main, handOut.files({})), std::vector<std::filesystem::path>{});
  EXPECT_EQ(run(main, handOut.files({samples::item(1), samples::item(2)})),
            (std::vector<std::filesystem::path>{"/tmp/one.png", samples::item(2).fileURL}));
  handOut.fails = true;
  EXPECT_EQ(run(main, handOut.files({samples::item(2)})), std::nullopt);
  // Empty and failed requests are recorded too.
  EXPECT_EQ(handOut.asked.size(), 3u);
}

}  // namespace
}  // namespace quorvel
