// The grid's input tables: the key map and the pointer tracker's presses.
#include <gtest/gtest.h>

#include "ProductUI/Widgets/Library/LibraryGridCommand.h"
#include "ProductUI/Widgets/Library/LibraryPointerTracker.h"

namespace quorvel {
namespace {

using Command = LibraryGridCommand;
using Press = LibraryPointerTracker::Press;

// Checks two pure pieces of grid input without a widget: fromKey, which maps a key and its
// modifiers to an optional command, and the pointer tracker, which turns down, moved and up into
// presses and drags. The tracker keeps state between calls, so the order within a test matters:
// down answers at once or holds the press back, moved may turn it into a drag, and up delivers
// what is still waiting.
Command moving(LibraryMove move, bool extending) { return {Command::Kind::move, move, extending}; }
// An action has no direction, so left and false only fill the fields that stand before the action.
Command acting(LibraryAction action) { return {Command::Kind::action, LibraryMove::left, false, action}; }

TEST(LibraryGridCommand, keysMapToCommandsOnlyWithTheirOwnModifiers) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<Command> expected;
  };
  // The keypad modifier counts as no modifier. Ctrl is accepted with Backspace but not with
  // Delete, and an extra Shift turns Ctrl+A into no command.
  const Case cases[] = {
      {Qt::Key_Right, Qt::NoModifier, moving(LibraryMove::right, false)},
      {Qt::Key_Up, Qt::KeypadModifier, moving(LibraryMove::up, false)},
      {Qt::Key_Right, Qt::ShiftModifier, moving(LibraryMove::right, true)},
      {Qt::Key_Right, Qt::AltModifier, std::nullopt},
      {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, std::nullopt},
      {Qt::Key_Left, Qt::MetaModifier, std::nullopt},
      {Qt::Key_Return, Qt::NoModifier, acting(LibraryAction::open)},
      {Qt::Key_Return, Qt::ShiftModifier, std::nullopt},
      {Qt::Key_Space, Qt::NoModifier, acting(LibraryAction::quickLook)},
      {Qt::Key_Backspace, Qt::NoModifier, acting(LibraryAction::moveToTrash)},
      {Qt::Key_Backspace, Qt::ControlModifier, acting(LibraryAction::moveToTrash)},
      {Qt::Key_Delete, Qt::NoModifier, acting(LibraryAction::moveToTrash)},
      {Qt::Key_Delete, Qt::ControlModifier, std::nullopt},
      {Qt::Key_Escape, Qt::NoModifier, Command{Command::Kind::clearSelection}},
      {Qt::Key_A, Qt::ControlModifier, Command{Command::Kind::selectAll}},
      {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
      {Qt::Key_C, Qt::ControlModifier, acting(LibraryAction::copy)},
      {Qt::Key_X, Qt::NoModifier, std::nullopt},
  };
  for (const Case& sample : cases) {
    EXPECT_EQ(Command::fromKey(sample.key, sample.modifiers), sample.expected)
        << "key " << sample.key << " modifiers " << sample.modifiers.toInt();
  }
}

TEST(LibraryPointerTracker, thePressKindComesFromModifiersAndClicks) {
  LibraryPointerTracker tracker;
  // The arguments are x, y, Ctrl, Shift, the click count and whether the cell is already selected.
  EXPECT_EQ(tracker.down(0, 0, false, false, 1, false), Press::select);
  EXPECT_EQ(tracker.down(0, 0, true, true, 1, true), Press::toggle) << "Ctrl wins over Shift, also when selected";
  EXPECT_EQ(tracker.down(0, 0, false, true, 1, false), Press::extend);
  EXPECT_EQ(tracker.down(0, 0, false, false, 2, false), Press::open);
}

TEST(LibraryPointerTracker, aPlainPressOnASelectedCellWaitsForTheRelease) {
  LibraryPointerTracker tracker;
  // Nothing is reported on the way down, because selecting now would reduce a multiple selection
  // before it could be dragged. The select arrives with up() instead.
  EXPECT_EQ(tracker.down(10, 10, false, false, 1, true), std::nullopt);
  EXPECT_FALSE(tracker.moved(13.9, 10)) << "3.9 points neither drag nor drop the waiting press";
  EXPECT_TRUE(tracker.isPressed());
  EXPECT_EQ(tracker.up(), Press::select);
  EXPECT_FALSE(tracker.isPressed());
}

TEST(LibraryPointerTracker, fourPointsStartOneDragAndDropTheWaitingPress) {
  LibraryPointerTracker tracker;
  tracker.down(10, 10, false, false, 1, true);
  // The distance from the press at 10 is exactly 4, which already counts as a drag.
  EXPECT_TRUE(tracker.moved(14, 10));
  EXPECT_FALSE(tracker.moved(30, 30)) << "one drag per press";
  EXPECT_TRUE(tracker.isPressed());
  EXPECT_EQ(tracker.up(), std::nullopt);
  tracker.down(0, 0, false, false, 1, false);
  EXPECT_TRUE(tracker.moved(0, 4)) << "the next press drags again";
}

}  // namespace
}  // namespace quorvel
