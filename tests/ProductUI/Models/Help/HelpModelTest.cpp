// The help window's model: the topics a query leaves and the one shown, moving and cancelling, the
// window's keys, reading the facts at each begin and loading the packages once.
#include "ProductUI/Models/Help/HelpModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProductUI/Models/Help/HelpContent.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using List = std::vector<Acknowledgement>;
using Topics = std::vector<HelpTopic>;

// Builds a model whose sources are all under the test's control: the shortcuts and folders are
// read from members that a test may change between two begins, and a load stays pending until the
// test resumes it. The closures capture the fixture, so a model must not be used after it.
class HelpModelTest : public ::testing::Test {
 protected:
  std::shared_ptr<HelpModel> makeModel() {
    return HelpModel::make(
        main, "Quorvel",
        [this] {
          ++shortcutReads;
          return shortcuts;
        },
        [this] { return folders; },
        [this]() -> Task<List> {
          ++loads;
          // Parks the load by storing its continuation; nothing arrives until a test resumes the
          // stored entry and runs the executor. The captured pointer is read only before this
          // suspends. Keep it so: a lambda's captures live in the closure, not in the coroutine,
          // and the closure may be gone once the model is released.
          co_return co_await withContinuation<List>([this](Continuation<List> answer) { waiting.push_back(answer); });
        },
        24);
  }

  ManualExecutor main;
  ShellShortcuts shortcuts = ShellShortcuts::defaults();
  ShellFolders folders{"~/Pictures/Quorvel", "~/Videos/Quorvel/Videos"};
  int shortcutReads = 0;
  int loads = 0;
  std::vector<Continuation<List>> waiting;
  const List list{{.id = "SQLiteCpp",
                   .name = "SQLiteCpp",
                   .kind = Acknowledgement::Kind::library,
                   .version = "3.2.1",
                   .licence = "MIT",
                   .source = "",
                   .appliesTo = {},
                   .text = "Permission is hereby granted"}};
};

TEST_F(HelpModelTest, TheQueryNarrowsTheTopicsAndMovingStaysWithinThem) {
  const auto model = makeModel();
  const Topics all(allHelpTopics.begin(), allHelpTopics.end());
  EXPECT_EQ(model->shownTopics(), all);
  EXPECT_EQ(model->shown(), HelpTopic::shots);
  EXPECT_EQ(model->blocks(), HelpContent::blocks(HelpTopic::shots, model->facts().get()));

  // Moving stops at both ends and does not wrap. A step that is too long is cut to the end, not
  // ignored: 20 back from the last topic lands on the first.
  model->move(-1);
  EXPECT_EQ(model->selection().get(), HelpTopic::shots);
  model->select(HelpTopic::acknowledgements);
  model->move(1);
  EXPECT_EQ(model->selection().get(), HelpTopic::acknowledgements);
  model->move(-20);
  EXPECT_EQ(model->selection().get(), HelpTopic::shots);

  // The selection filtered out stays stored; the first match is shown and moving starts there.
  model->setQuery("microphone");
  const Topics matching = model->shownTopics();
  ASSERT_GE(matching.size(), 2u);
  EXPECT_EQ(model->selection().get(), HelpTopic::shots);
  EXPECT_EQ(model->shown(), matching[0]);
  // The stored topic is not among the matches, so the step counts from the first match and stores
  // the second.
  model->move(1);
  EXPECT_EQ(model->selection().get(), matching[1]);
  model->select(HelpTopic::shots);
  // Again counted from the first match: one back is cut to that same match. The selection still
  // changes, from the hidden topic to the visible one.
  model->move(-1);
  EXPECT_EQ(model->selection().get(), matching[0]);

  model->setQuery("zzzqqq");
  EXPECT_TRUE(model->shownTopics().empty());
  EXPECT_FALSE(model->shown().has_value());
  EXPECT_TRUE(model->blocks().empty());
  // With no match there is nothing to move to, and the stored selection is left as it was.
  model->move(1);
  EXPECT_EQ(model->selection().get(), matching[0]);

  // Opening must clear the query as well; otherwise the old one, which matches nothing, would keep
  // the requested topic hidden.
  model->open(HelpTopic::privacy);
  EXPECT_EQ(model->query().get(), "");
  EXPECT_EQ(model->shown(), HelpTopic::privacy);
}

TEST_F(HelpModelTest, WindowKeysCancelMoveAndFocusTheSearch) {
  const auto model = makeModel();
  int closes = 0;
  model->onClose = [&closes] { ++closes; };
  int focusChanges = 0;
  const auto token = model->searchFocusCount().observe([&focusChanges] { ++focusChanges; });

  // False tells the caller that the model did not use the key, so it can be passed on.
  for (const ShellWindowKey key : {ShellWindowKey::confirm, ShellWindowKey::left, ShellWindowKey::right}) {
    EXPECT_FALSE(model->handle(key));
  }
  EXPECT_TRUE(model->handle(ShellWindowKey::down));
  EXPECT_EQ(model->selection().get(), HelpTopic::series);
  EXPECT_TRUE(model->handle(ShellWindowKey::up));
  EXPECT_EQ(model->selection().get(), HelpTopic::shots);
  EXPECT_TRUE(model->handle(ShellWindowKey::find));
  // The second press must be noticed although the search was already asked for. A count changes
  // with each request, where a flag that is already true would not.
  EXPECT_TRUE(model->handle(ShellWindowKey::find));
  EXPECT_EQ(model->searchFocusCount().get(), 2);
  EXPECT_EQ(focusChanges, 2);

  // A blank query hides no topic, but it is still text in the field, so the first escape clears it
  // and only the second closes the window.
  model->setQuery("  ");
  EXPECT_TRUE(model->handle(ShellWindowKey::escape));
  EXPECT_EQ(model->query().get(), "");
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(model->handle(ShellWindowKey::escape));
  EXPECT_EQ(closes, 1);
}

TEST_F(HelpModelTest, BeginReadsTheFactsEachTimeAndLoadsThePackagesOnce) {
  const auto model = makeModel();
  EXPECT_FALSE(model->facts().get().folders.has_value());
  int indexChanges = 0;
  // Counts rebuilt indexes, to show that an index changes only when the facts do.
  const auto token = model->index().observe([&indexChanges] { ++indexChanges; });
  model->begin();
  EXPECT_EQ(model->facts().get().shortcuts, shortcuts);
  EXPECT_EQ(model->facts().get().folders, folders);
  EXPECT_EQ(indexChanges, 1);
  EXPECT_EQ(model->shownTopics().size(), allHelpTopics.size());
  // The shortcut's text can be found only because begin has put the shortcuts into the index.
  model->setQuery("Ctrl+Shift+5");
  EXPECT_EQ(model->shownTopics(), Topics{HelpTopic::shortcuts});

  // The second begin reads the shortcuts again, but they are equal, so the index stays as it was.
  // The load is still pending and no second one is started.
  model->begin();
  main.runUntilIdle();
  EXPECT_EQ(shortcutReads, 2);
  EXPECT_EQ(indexChanges, 1);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(model->isLoading());

  // Read during the load: kept when the list arrives.
  shortcuts.capture.reset();
  model->begin();
  EXPECT_EQ(indexChanges, 2);
  // The list joins the facts as they are now, not as they were when the load began. Otherwise the
  // shortcut cleared above would come back.
  waiting.front().resume(list);
  main.runUntilIdle();
  EXPECT_EQ(indexChanges, 3);
  EXPECT_EQ(model->facts().get().acknowledgements, list);
  EXPECT_FALSE(model->facts().get().shortcuts.capture.has_value());
  EXPECT_TRUE(model->hasLoadedAcknowledgements());
  EXPECT_FALSE(model->isLoading());
  model->setQuery("sqlitecpp");
  EXPECT_EQ(model->shownTopics(), Topics{HelpTopic::acknowledgements});

  // Once the list is there, a later begin does not ask for it again.
  model->begin();
  main.runUntilIdle();
  EXPECT_EQ(loads, 1);
}

TEST_F(HelpModelTest, AModelReleasedDuringTheLoadDropsIt) {
  auto model = makeModel();
  model->begin();
  main.runUntilIdle();
  ASSERT_EQ(waiting.size(), 1u);
  const std::weak_ptr<HelpModel> weak = model;
  model.reset();
  // The pending load must not own the model: if it held a strong reference, the model would live
  // until the list arrived. Resuming afterwards checks that the late answer finds no model and is
  // dropped.
  EXPECT_TRUE(weak.expired());
  waiting.front().resume(list);
  main.runUntilIdle();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace quorvel
