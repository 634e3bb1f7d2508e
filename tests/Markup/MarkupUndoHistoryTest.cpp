/*
 * Checks when recorded documents join into one undo step and how undo and redo pass documents
 * between two stacks. A caller records the document as it was before a change, and hands undo or
 * redo the current document in exchange for the one to go back to.
 */
#include "Markup/Editor/MarkupUndoHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

// Documents told apart by their pixel width.
MarkupDocument markupVersion(std::int64_t width) { return MarkupDocument(MarkupPixelSize{width, 10}); }

// Widths come out from the oldest entry to the newest, so the last one is what the next undo
// returns.
std::vector<std::int64_t> markupWidths(const std::vector<MarkupDocument>& stack) {
  std::vector<std::int64_t> widths;
  for (const MarkupDocument& each : stack) widths.push_back(each.picture.width);
  return widths;
}

TEST(MarkupUndoHistoryTest, ARunOfOneKeyJoinsOneEntryUntilAnotherKeyOrAnUndoEndsIt) {
  const Uuid one = Uuid::random();
  const Uuid two = Uuid::random();
  using Key = MarkupUndoHistory::MergeKey;
  struct Case {
    const char* name;
    std::vector<std::optional<Key>> keys;
    std::vector<std::int64_t> undo;
  };
  const Case cases[] = {
      {"one run", {Key{one, false}, Key{one, false}, Key{one, false}}, {1}},
      {"nudges then resizes", {Key{one, false}, Key{one, true}, Key{one, true}}, {1, 2}},
      {"another annotation", {Key{one, false}, Key{two, false}, Key{one, false}}, {1, 2, 3}},
      {"a change without a key", {Key{one, false}, std::nullopt, Key{one, false}}, {1, 2, 3}},
      {"changes without keys", {std::nullopt, std::nullopt}, {1, 2}},
  };
  for (const Case& each : cases) {
    MarkupUndoHistory history;
    std::int64_t width = 1;
    // Widths count up from 1. In the nudges case 1 is kept, 2 is kept because the key's flag
    // changed, and 3 joins 2, giving {1, 2}. A run keeps its first document, the state before the
    // run began.
    for (const std::optional<Key>& key : each.keys) history.record(markupVersion(width++), key);
    EXPECT_EQ(markupWidths(history.undoStack()), each.undo) << each.name;
  }

  MarkupUndoHistory history;
  history.record(markupVersion(1), Key{one, false});
  // Ending the merge makes the same key start a new entry, so 2 is kept beside 1.
  history.endMerging();
  history.record(markupVersion(2), Key{one, false});
  EXPECT_EQ(markupWidths(history.undoStack()), (std::vector<std::int64_t>{1, 2}));
  ASSERT_EQ(history.undo(markupVersion(3)), markupVersion(2));
  // The entry left on the stack was recorded with this same key, but the undo ended its run.
  // Document 4 therefore gets an entry of its own.
  history.record(markupVersion(4), Key{one, false});
  EXPECT_EQ(markupWidths(history.undoStack()), (std::vector<std::int64_t>{1, 4}));
}

TEST(MarkupUndoHistoryTest, UndoAndRedoTradeTheCurrentDocumentAndANewChangeDropsTheRedo) {
  MarkupUndoHistory history;
  // With nothing to undo, the document passed in must not end up on the redo stack either.
  EXPECT_EQ(history.undo(markupVersion(9)), std::nullopt);
  EXPECT_EQ(history.redo(markupVersion(9)), std::nullopt);
  EXPECT_TRUE(history.undoStack().empty());
  EXPECT_TRUE(history.redoStack().empty());

  history.record(markupVersion(1), std::nullopt);
  history.record(markupVersion(2), std::nullopt);
  EXPECT_EQ(history.undo(markupVersion(3)), markupVersion(2));
  EXPECT_EQ(history.undo(markupVersion(2)), markupVersion(1));
  // Each undo pushed the document it was given: first 3, then 2. Redo takes from the back, so 2
  // returns first.
  EXPECT_EQ(markupWidths(history.redoStack()), (std::vector<std::int64_t>{3, 2}));
  EXPECT_EQ(history.redo(markupVersion(1)), markupVersion(2));
  EXPECT_EQ(markupWidths(history.undoStack()), (std::vector<std::int64_t>{1}));
  // A new change makes document 3 unreachable, so the redo stack is emptied.
  history.record(markupVersion(5), std::nullopt);
  EXPECT_TRUE(history.redoStack().empty());
  EXPECT_EQ(markupWidths(history.undoStack()), (std::vector<std::int64_t>{1, 5}));
}

}  // namespace
}  // namespace quorvel
