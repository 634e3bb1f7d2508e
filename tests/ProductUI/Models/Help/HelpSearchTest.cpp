// Finding help topics by words, in the window's index and in the Help menu's fixed one.
#include "ProductUI/Models/Help/HelpSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProductUI/Models/Help/HelpMenuSearcher.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Topics = std::vector<HelpTopic>;

// What the Help menu's index knows: the name and the series hours.
HelpFacts makeMenuFacts() {
  HelpFacts facts;
  facts.productName = "Quorvel";
  facts.seriesHours = 24;
  return facts;
}
const HelpFacts menuFacts = makeMenuFacts();

// The licence text carries a word that the test expects nowhere in the index, so a search for it
// shows whether licence texts are indexed.
const Acknowledgement toolkit{.id = "SQLiteCpp",
                              .name = "SQLiteCpp",
                              .kind = Acknowledgement::Kind::library,
                              .version = "3.2.1",
                              .licence = "MIT",
                              .source = "",
                              .appliesTo = {},
                              .text = "Permission is hereby granted, zyzzyvas included"};

// Both sides are folded before they are compared, so case, accents and full-width letters make no
// difference, and a word may match in the middle of another.
TEST(HelpSearch, WordsFoldAndMatchAnywhereInThePage) {
  const auto entries = HelpSearch::index(menuFacts);
  ASSERT_EQ(entries.size(), allHelpTopics.size());
  const Topics all(allHelpTopics.begin(), allHelpTopics.end());
  EXPECT_EQ(HelpSearch::topics("", entries), all);
  // Tabs and the ideographic space count as white space too, so this query has no words and leaves
  // every topic in its usual order.
  EXPECT_EQ(HelpSearch::topics(" \t\u3000 ", entries), all);

  const Topics privacy = HelpSearch::topics("privacy", entries);
  ASSERT_FALSE(privacy.empty());
  EXPECT_EQ(privacy.front(), HelpTopic::privacy);
  // Capitals, accented letters and full-width letters must each give the same topics in the same
  // order as the plain word.
  for (const std::string query : {"PRIVACY", "Prívâcy", "\uFF30\uFF52\uFF49\uFF56\uFF41\uFF43\uFF59"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(HelpSearch::topics(query, entries), privacy);
  }
  // Inside longer words: the middle of "recovered", the end of "Annotations".
  EXPECT_EQ(HelpSearch::topics("ecovere", entries), Topics{HelpTopic::recovery});
  EXPECT_EQ(HelpSearch::topics("otations", entries), Topics{HelpTopic::editing});
  EXPECT_EQ(HelpSearch::topics("zzzqqq", entries), Topics{});
}

TEST(HelpSearch, AnyQueryIsFoldedAndMatchedWithoutHarm) {
  const auto entries = HelpSearch::index(menuFacts);
  const Topics privacy = HelpSearch::topics("privacy", entries);
  // A combining accent, a control character between words, and text in another script.
  EXPECT_EQ(HelpSearch::topics("pri\u0301vacy", entries), privacy);
  // The control character is not white space. It stays a word that matches nothing; if it were
  // dropped, the query would be empty and give all the topics.
  EXPECT_EQ(HelpSearch::topics("\u0007", entries), Topics{});
  EXPECT_EQ(HelpSearch::topics("\u05E9\u05DC\u05D5\u05DD", entries), Topics{});
  EXPECT_EQ(HelpSearch::topics(std::string(100000, 'a'), entries), Topics{});
  // The Unicode line separator splits words as a tab does, and white space at the ends leaves no
  // empty words behind.
  EXPECT_EQ(HelpSearch::words("  Two\tWORDS\u2028here "), (std::vector<std::string>{"two", "words", "here"}));
}

TEST(HelpSearch, EveryWordMustMatchInAnyOrderAndTitlesComeFirst) {
  const auto entries = HelpSearch::index(menuFacts);
  EXPECT_EQ(HelpSearch::topics("trash deleting", entries), Topics{HelpTopic::files});
  EXPECT_EQ(HelpSearch::topics("  deleting   trash ", entries), Topics{HelpTopic::files});
  // One word the page lacks is enough to drop it, even though "trash" alone finds the files page.
  EXPECT_EQ(HelpSearch::topics("trash pocketsphinx", entries), Topics{});

  // The microphone's page comes after the recording's, but only its title names the microphone.
  const Topics microphone = HelpSearch::topics("microphone", entries);
  ASSERT_GE(microphone.size(), 2u);
  EXPECT_EQ(microphone.front(), HelpTopic::microphone);
  // The recording's page is still found through its text; a match in the title only moves a page
  // forward and doesn't remove the others.
  EXPECT_NE(std::ranges::find(microphone, HelpTopic::recording), microphone.end());
}

TEST(HelpSearch, LiveFactsAreFoundOnlyWhereTheyWereIndexed) {
  // Two indexes from facts that differ only in the shortcuts and packages. The same queries then
  // show that a search knows just what its index was built from.
  HelpFacts live = menuFacts;
  live.shortcuts = ShellShortcuts::defaults();
  live.acknowledgements = {toolkit};
  const auto window = HelpSearch::index(live);
  const auto menu = HelpSearch::index(menuFacts);

  // Three spellings of one shortcut: names joined by plus signs, the key symbols, and lower case
  // with hyphens. All must lead to the shortcuts page.
  for (const std::string query : {"Ctrl+Shift+5", "\u2303\u21E75", "ctrl-shift-5"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(HelpSearch::topics(query, window), Topics{HelpTopic::shortcuts});
    EXPECT_EQ(HelpSearch::topics(query, menu), Topics{});
  }
  EXPECT_EQ(HelpSearch::topics("sqlitecpp", window), Topics{HelpTopic::acknowledgements});
  EXPECT_EQ(HelpSearch::topics("sqlitecpp", menu), Topics{});
  // Package names are indexed but their licence texts are not, or common legal words would bring
  // up the acknowledgements for unrelated queries.
  EXPECT_EQ(HelpSearch::topics("zyzzyvas", window), Topics{});
}

class HelpMenuSearcherTest : public ::testing::Test {
 protected:
  // Expects exactly one answer before the call returns. The callback writes to local variables by
  // reference, so a later answer would reach variables that no longer exist. The starting item
  // tells an empty answer from none.
  std::vector<std::string> search(const std::string& text, std::int64_t limit) {
    int calls = 0;
    std::vector<std::string> items{"untouched"};
    searcher.searchForItems(text, limit, [&](std::vector<std::string> found) {
      ++calls;
      items = std::move(found);
    });
    EXPECT_EQ(calls, 1);
    return items;
  }

  ManualExecutor main;
  std::vector<HelpTopic> opened;
  // Declared after the executor because members are initialised in order and this one is given the
  // executor.
  HelpMenuSearcher searcher{main, HelpSearch::index(menuFacts), [this](HelpTopic topic) { opened.push_back(topic); }};
};

TEST_F(HelpMenuSearcherTest, ListsTheBestTopicsUpToTheLimit) {
  const auto entries = HelpSearch::index(menuFacts);
  const Topics matching = HelpSearch::topics("microphone", entries);
  const std::vector<std::string> items = search("microphone", 10);
  ASSERT_EQ(items.size(), matching.size());
  // The items are the topics' identifiers, not their titles; the same strings come back later to
  // be named or opened.
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], toString(matching[i]));
  EXPECT_EQ(search("microphone", 1), std::vector<std::string>{"microphone"});
  // A limit of zero or below gives an empty answer, and is not taken as no limit.
  EXPECT_TRUE(search("microphone", 0).empty());
  EXPECT_TRUE(search("microphone", -3).empty());
  // Unlike the window's search, where a blank query keeps every topic, the menu lists nothing for
  // it.
  EXPECT_TRUE(search("   ", 10).empty());
}

TEST_F(HelpMenuSearcherTest, NamesAndOpensOnlyTopicsOnALaterTurn) {
  EXPECT_EQ(searcher.localizedTitles("privacy"), std::vector<std::string>{"Privacy"});
  // The identifier must match exactly. "Privacy" is the title, not the identifier, so it names no
  // topic.
  EXPECT_TRUE(searcher.localizedTitles("Privacy").empty());
  EXPECT_TRUE(searcher.localizedTitles("").empty());

  // An unknown identifier is ignored. A known one is only queued on the executor, so nothing has
  // opened until the executor runs.
  searcher.performAction("nothing");
  searcher.performAction("privacy");
  EXPECT_TRUE(opened.empty());
  main.runUntilIdle();
  EXPECT_EQ(opened, Topics{HelpTopic::privacy});
}

}  // namespace
}  // namespace quorvel
