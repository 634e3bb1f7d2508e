/*
 * Checks when the editor writes its document and how the outcome shows in saveProblem and unsaved.
 * A test makes changes, then either runs the main executor until the pending save is back or calls
 * saveNow, whose results are checked straight afterwards. Tests that must hold a write open or see
 * the identity passed with a save build their editor over the gated store; the others read the
 * history of the fixture's store.
 */
#include <gtest/gtest.h>

#include <thread>

#include "GatedMarkupStore.h"
#include "MarkupEditorFixture.h"

namespace quorvel {
namespace {

class MarkupEditorSavingTest : public MarkupEditorFixture {
 protected:
  // The base fixture cannot know of the gated store, so the wait for its release is added here,
  // after the base teardown.
  void TearDown() override {
    MarkupEditorFixture::TearDown();
    runUntilReleased(gated);
  }

  std::shared_ptr<MarkupEditorModel> makeGatedEditor(std::optional<Uuid> itemID = std::nullopt) {
    return MarkupEditorModel::make(main, MarkupPictureInfo{pictureFile, {1000, 800}, 1}, std::nullopt, gated, measurer,
                                   itemID, ProductIdentity::placeholder());
  }

  // Runs the main executor until the save that is newest now has come back.
  void waitForSaves(MarkupEditorModel& editor) {
    // The lambda holds the editor by reference, so the caller must keep it alive; the loop below
    // does not return before the spawned job has finished.
    const auto waiting = spawn(main, [&editor] { return editor.saved(); });
    while (!waiting.isFinished()) {
      main.runUntilIdle();
      // An idle executor does not mean the save is over, because the write can be on another
      // thread. Yielding lets that thread go on, and the next round picks up its result.
      std::this_thread::yield();
    }
  }

  std::shared_ptr<GatedMarkupStore> gated = std::make_shared<GatedMarkupStore>();
};

TEST_F(MarkupEditorSavingTest, ChangesInOneTurnWriteOnceTheNewest) {
  const auto editor = makeEditor();
  editor->placeInMiddle();
  editor->nudge(MarkupDirection::right, false);
  editor->nudge(MarkupDirection::right, false);
  EXPECT_TRUE(editor->unsaved());
  waitForSaves(*editor);
  EXPECT_EQ(store->history(), (std::vector{editor->document()}));
  EXPECT_FALSE(editor->unsaved());
  // Nothing is unsaved by now, so saveNow must not add a second history entry.
  editor->saveNow();
  EXPECT_EQ(store->history().size(), 1u);
}

TEST_F(MarkupEditorSavingTest, SaveNowDuringAWriteWritesTheNewestAndDropsTheStaleOutcome) {
  const auto editor = makeGatedEditor();
  gated->close();
  // This failure is meant for the first write, which the closed gate holds back.
  gated->failNext(MarkupStoreError::diskFull());
  editor->placeInMiddle();
  main.runUntilIdle();
  // Without this wait the nudge could come before the first write has started, and there would be
  // no stale outcome to drop.
  gated->waitForArrival();
  editor->nudge(MarkupDirection::down, false);

  // The gate is opened from a second thread because the first write may still be held at it while
  // this thread is inside saveNow.
  std::thread opener([this] { gated->open(); });
  editor->saveNow();
  opener.join();
  EXPECT_EQ(editor->saveProblem(), std::nullopt);
  EXPECT_FALSE(editor->unsaved());
  // Running the executor now lets the first write's late failure arrive; it must not replace the
  // success of the newer save.
  waitForSaves(*editor);
  EXPECT_EQ(editor->saveProblem(), std::nullopt);
  ASSERT_EQ(gated->saves().size(), 1u);
  EXPECT_EQ(gated->saves()[0].document, editor->document());
}

TEST_F(MarkupEditorSavingTest, AFailureIsShownUntilASaveSucceeds) {
  const auto editor = makeEditor();
  store->setFailure(MarkupStoreError::notPermitted());
  editor->placeInMiddle();
  waitForSaves(*editor);
  EXPECT_EQ(editor->saveProblem(), MarkupStoreError::notPermitted());
  EXPECT_TRUE(editor->unsaved());
  EXPECT_EQ(editor->document().annotations.size(), 1u);
  store->setFailure(std::nullopt);
  editor->saveNow();
  EXPECT_EQ(editor->saveProblem(), std::nullopt);
  EXPECT_FALSE(editor->unsaved());
  EXPECT_EQ(store->history(), (std::vector{editor->document()}));
}

TEST_F(MarkupEditorSavingTest, ADocumentThatCannotBeEncodedFailsIntoTheSaveProblem) {
  const auto editor = makeGatedEditor();
  // The store injects this failure; the document itself is an ordinary one.
  gated->failNext(MarkupStoreError::failed(0));
  editor->placeInMiddle();
  waitForSaves(*editor);
  EXPECT_EQ(editor->saveProblem(), MarkupStoreError::failed(0));
  EXPECT_EQ(editor->document().annotations.size(), 1u);
}

TEST_F(MarkupEditorSavingTest, AReleasedEditorStillWrites) {
  auto editor = makeEditor();
  editor->placeInMiddle();
  const MarkupDocument last = editor->document();
  // The editor goes before the main executor has run, so the write has to happen without it. That
  // is why the document was copied first.
  editor.reset();
  runUntilReleased(store);
  EXPECT_EQ(store->history(), (std::vector{last}));
}

TEST_F(MarkupEditorSavingTest, TheFirstSavesIdentifierIsPassedToEveryLaterSave) {
  const Uuid filed = Uuid::random();
  gated->answerWith(filed);
  const auto editor = makeGatedEditor();
  editor->placeInMiddle();
  waitForSaves(*editor);
  // The second save answers no identifier. The editor must keep the one from the first save, or
  // the third save would be passed none.
  gated->answerWith(std::nullopt);
  editor->nudge(MarkupDirection::left, false);
  waitForSaves(*editor);
  editor->nudge(MarkupDirection::left, false);
  editor->saveNow();
  const auto saves = gated->saves();
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_EQ(saves[0].identity, std::nullopt);
  EXPECT_EQ(saves[1].identity, filed);
  EXPECT_EQ(saves[2].identity, filed);
}

TEST_F(MarkupEditorSavingTest, SaveNowCommitsTheTextBeingTyped) {
  const auto editor = makeEditor();
  editor->choose(MarkupTool::text);
  editor->placeInMiddle();
  editor->typeText("typed");
  editor->saveNow();
  ASSERT_EQ(store->history().size(), 1u);
  EXPECT_EQ(std::get<MarkupText>(store->history()[0].annotations.at(0).shape.value).text, "typed");
  EXPECT_EQ(store->mainThreadSaves(), 0);  // called outside a main executor job
}

TEST_F(MarkupEditorSavingTest, RevertIsOneUndoableStepAndDropsTheTypedText) {
  const auto editor = makeEditor();
  EXPECT_FALSE(editor->revertToOriginal());
  EXPECT_FALSE(editor->canUndo());
  editor->placeInMiddle();
  editor->choose(MarkupTool::crop);
  editor->handle(MarkupKey::arrow(MarkupDirection::left, true, true));
  editor->choose(MarkupTool::text);
  // Leaving the crop tool has put the pending crop into the document, so one undo must bring back
  // both the arrow and the crop.
  const MarkupDocument marked = editor->document();
  ASSERT_TRUE(marked.crop);
  editor->placeInMiddle();
  editor->typeText("lost");
  EXPECT_TRUE(editor->revertToOriginal());
  EXPECT_EQ(editor->document(), MarkupDocument(MarkupPixelSize{1000, 800}));
  EXPECT_EQ(editor->textEdit(), std::nullopt);
  editor->undo();
  EXPECT_EQ(editor->document(), marked);
  waitForSaves(*editor);
  EXPECT_EQ(store->documents().begin()->second, marked);
}

TEST_F(MarkupEditorSavingTest, FinishingAppliesThePendingCrop) {
  const auto editor = makeEditor();
  // Finishing runs inside a main executor job, so its save counts as a main thread save, unlike a
  // saveNow called from the test body.
  main.enqueue([&] {
    editor->choose(MarkupTool::crop);
    editor->handle(MarkupKey::arrow(MarkupDirection::up, true, true));
    editor->finishEditing();
  });
  main.runUntilIdle();
  EXPECT_EQ(editor->tool(), MarkupTool::arrow);
  // The arrow key moved the bottom edge up by 10, from 800 to 790.
  EXPECT_EQ(store->history().back().crop, (MarkupPixelRect{0, 0, 1000, 790}));
  EXPECT_EQ(store->mainThreadSaves(), 1);
}

}  // namespace
}  // namespace quorvel
