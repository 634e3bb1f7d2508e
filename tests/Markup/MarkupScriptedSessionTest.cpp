/*
 * Plays one long editing session through key and pointer calls: four annotations, a crop, undo,
 * redo and a final save. The document reached after the crop is kept as the reference, and both
 * the redone document and the stored one must equal it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "MarkupEditorFixture.h"

namespace quorvel {
namespace {

class MarkupScriptedSessionTest : public MarkupEditorFixture {};

// A person's session through the keys and the pointer, as the window forwards them.
TEST_F(MarkupScriptedSessionTest, DrawsCropsUndoesAndRedoesIntoTheStore) {
  const auto editor = makeEditor({1000, 800}, 1);
  const auto key = [&](MarkupKey pressed) { return editor->handle(pressed); };
  // Each drag passes through its midpoint, so {100, 100} to {300, 200} reports {200, 150} on the
  // way.
  const auto drag = [&](MarkupPoint from, MarkupPoint to) {
    editor->pointerDown(from, 1);
    editor->pointerDragged({(from.x + to.x) / 2, (from.y + to.y) / 2});
    editor->pointerDragged(to);
    editor->pointerUp(to);
  };

  drag({100, 100}, {300, 200});  // the arrow tool is first
  ASSERT_TRUE(key(MarkupKey::ofCharacter("b")));
  drag({400, 100}, {600, 300});
  ASSERT_TRUE(key(MarkupKey::ofCharacter("p")));
  drag({100, 400}, {300, 600});
  ASSERT_TRUE(key(MarkupKey::ofCharacter("t")));
  editor->pointerDown({650, 500}, 1);
  editor->pointerUp({650, 500});
  editor->typeText("Look here");
  ASSERT_FALSE(key(MarkupKey::ofCharacter("c")));  // while typing the text view takes the keys
  editor->commitText();
  ASSERT_TRUE(key(MarkupKey::ofCharacter("c")));
  // Five presses bring the crop's width from 1000 down to 950, which is 10 pixels a press.
  for (int press = 0; press < 5; ++press) key(MarkupKey::arrow(MarkupDirection::left, true, true));
  ASSERT_TRUE(key(MarkupKey::confirm()));

  const MarkupDocument finished = editor->document();
  ASSERT_EQ(finished.annotations.size(), 4u);
  EXPECT_EQ(finished.annotations[0].shape.kind(), MarkupShapeKind::arrow);
  EXPECT_EQ(finished.annotations[1].shape.kind(), MarkupShapeKind::box);
  EXPECT_EQ(finished.annotations[2].shape.kind(), MarkupShapeKind::pixelate);
  EXPECT_EQ(finished.annotations[3].shape.kind(), MarkupShapeKind::text);
  EXPECT_EQ(finished.crop, (MarkupPixelRect{0, 0, 950, 800}));

  // The first undo takes back the whole crop, all five presses together, and the second takes back
  // the text, leaving three annotations.
  ASSERT_TRUE(key(MarkupKey::undo()));
  ASSERT_TRUE(key(MarkupKey::undo()));
  EXPECT_EQ(editor->document().annotations.size(), 3u);
  EXPECT_FALSE(editor->hasCrop());
  ASSERT_TRUE(key(MarkupKey::redo()));
  ASSERT_TRUE(key(MarkupKey::redo()));
  EXPECT_EQ(editor->document(), finished);

  // The save needs both the main executor and work elsewhere, so the loop pumps one and yields to
  // the other.
  const auto waiting = spawn(main, [&] { return editor->saved(); });
  while (!waiting.isFinished()) {
    main.runUntilIdle();
    std::this_thread::yield();
  }
  // Comparing the whole map also proves that nothing was stored under another path.
  EXPECT_EQ(store->documents(), (std::map<std::filesystem::path, MarkupDocument>{{pictureFile, finished}}));
  EXPECT_FALSE(editor->unsaved());
}

}  // namespace
}  // namespace quorvel
