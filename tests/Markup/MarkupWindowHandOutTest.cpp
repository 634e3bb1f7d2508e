/*
 * Tests how a window model gives its picture away: to the clipboard, to a chosen file, to a drag
 * and to a sharer, by key, by command or by direct call. Each of these runs as a task that moves
 * between the manual main executor and the flattener, so tests pump the executor and use gates to
 * fix the order in which work ends. A result may arrive after the picture has changed or gone, and
 * many tests check what then happens to notices and files. Drag-out files are tracked as taken or
 * untaken, which decides whether they are deleted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "MarkupEditorFixture.h"
#include "MarkupWindowFixture.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

class MarkupWindowHandOutTest : public MarkupWindowFixture {
 protected:
  // Running to idle lets the started task go as far as it can without the flattener. What comes
  // after that has to be waited for with runUntil.
  void perform(MarkupCommand command, bool performed = true) {
    ASSERT_EQ(model->perform(command), performed);
    main.runUntilIdle();
  }
  bool press(std::string character) { return model->handle(MarkupKey::ofCharacter(std::move(character))); }
  // Files made for dragging lie under this prefix in the in-memory files, while saved copies such
  // as /copies/a.jpg do not and are filtered out.
  std::map<std::filesystem::path, std::string> dragFiles() const {
    std::map<std::filesystem::path, std::string> made = files->files();
    std::erase_if(made, [](const auto& entry) { return !entry.first.string().starts_with("/nonexistent/"); });
    return made;
  }
  // Blocks the flattener's queue until the gate opens: the read of a picture waits there.
  TaskHandle<Expected<MarkupFlattened, MarkupExportError>> holdFlattener() {
    // The gate must close before the read is started, and the wait ensures that the read has
    // reached it. Only then is work asked for later certain to queue up behind it.
    pictures->close();
    auto held = spawn(main, [flattener = flattener] { return flattener->flattened("/held.png"); });
    main.runUntilIdle();
    pictures->waitForArrival();
    return held;
  }
};

TEST_F(MarkupWindowHandOutTest, EscapeClosesAWindowWithoutPictureUnlessItIsEmpty) {
  // An empty window has nothing to close, so the key is reported as not handled.
  EXPECT_FALSE(model->handle(MarkupKey::escape()));
  EXPECT_FALSE(model->perform(MarkupCommand::done));

  pictures->fail(pictureA, MarkupPictureError::unreadable);
  openAndWait(pictureA);
  EXPECT_FALSE(model->handle(MarkupKey::ofCharacter("s")));
  EXPECT_TRUE(model->handle(MarkupKey::escape()));
  EXPECT_EQ(model->phase(), MarkupWindowPhase::empty());

  // Escape also works while a picture is still opening, before any read has ended.
  model->showOpening(pictureB);
  EXPECT_TRUE(model->handle(MarkupKey::escape()));
  EXPECT_EQ(model->phase(), MarkupWindowPhase::empty());
}

TEST_F(MarkupWindowHandOutTest, KeysGoToTheEditorFirstThenToCommandLetters) {
  openAndWait(pictureA);
  model->show(MarkupWindowNotice::copied(), false);
  EXPECT_FALSE(press("x"));  // neither the editor's nor a command's
  EXPECT_FALSE(press("r"));  // nothing to revert
  // Keys that nothing handled leave the notice standing, whereas the handled ones below clear it.
  EXPECT_EQ(model->notice(), MarkupWindowNotice::copied());

  EXPECT_TRUE(press("b"));  // the editor's box tool
  EXPECT_EQ(model->notice(), std::nullopt);
  drawArrow({100, 100}, {300, 200});
  model->show(MarkupWindowNotice::copied(), false);
  EXPECT_TRUE(press("r"));
  EXPECT_TRUE(model->editor()->document().isEmpty());
  EXPECT_EQ(model->notice(), std::nullopt);

  EXPECT_TRUE(press("s"));
  main.runUntilIdle();
  ASSERT_EQ(saveLocation->questions.size(), 1u);
  // The suggested name is the picture's file name without its extension.
  EXPECT_EQ(saveLocation->questions[0], (std::pair<std::string, MarkupPictureFormat>{"a", MarkupPictureFormat::png}));
  EXPECT_TRUE(model->handle(MarkupKey::escape()));  // the editor leaves the box tool
  EXPECT_EQ(model->phase(), MarkupWindowPhase::editing());
  EXPECT_TRUE(model->handle(MarkupKey::escape()));
  EXPECT_EQ(model->phase(), MarkupWindowPhase::empty());
}

TEST_F(MarkupWindowHandOutTest, WhileTypingTheTextFieldGetsLettersAndCopyWaits) {
  openAndWait(pictureA);
  ASSERT_TRUE(press("t"));
  // A drag that starts and ends at one point is a click, which opens a text edit with the text
  // tool.
  drawArrow({200, 200}, {200, 200});
  ASSERT_TRUE(model->editor()->textEdit());
  model->editor()->typeText("Hello");

  // Returning false leaves the letter to the text field, and no save question may open.
  EXPECT_FALSE(press("s"));
  EXPECT_FALSE(model->perform(MarkupCommand::copy));
  main.runUntilIdle();
  EXPECT_TRUE(saveLocation->questions.empty());

  // Called directly rather than as a command, copy first commits the text being typed, so the text
  // is in both the stored document and the copied picture.
  const auto copying = spawn(main, [model = model] { return model->copy(); });
  runUntilFinished(copying);
  EXPECT_FALSE(model->editor()->textEdit());
  ASSERT_EQ(model->editor()->document().annotations.size(), 1u);
  EXPECT_EQ(store->documents().at(pictureA), model->editor()->document());
  ASSERT_EQ(pasteboard->copies.size(), 1u);
  EXPECT_EQ(pasteboard->copies[0].second, "public.png");
  EXPECT_EQ(model->notice(), MarkupWindowNotice::copied());
}

TEST_F(MarkupWindowHandOutTest, ZoomCommandsOnlyWhereTheyMoveTheZoom) {
  EXPECT_FALSE(model->perform(MarkupCommand::zoomToFit));
  EXPECT_FALSE(model->perform(MarkupCommand::zoomIn));
  openAndWait(pictureA);
  // The picture is 1000 wide, so a fit of 0.5 takes 500 of the 548 points. The height is too large
  // to limit the fit.
  model->setViewport({548, 10000});  // fit 0.5
  // The zoom already stands at the fit, so a step out would change nothing and is refused.
  EXPECT_FALSE(model->perform(MarkupCommand::zoomOut));
  EXPECT_TRUE(model->perform(MarkupCommand::actualSize));
  model->magnify(7.9);
  // This step lands on 8, the upper end, so the next step in is refused. The step out after it
  // gives 4.
  EXPECT_TRUE(model->perform(MarkupCommand::zoomIn));
  EXPECT_EQ(model->zoom(), MarkupZoom::scale(8));
  EXPECT_FALSE(model->perform(MarkupCommand::zoomIn));
  EXPECT_TRUE(model->perform(MarkupCommand::zoomOut));
  EXPECT_EQ(model->zoom(), MarkupZoom::scale(4));
  EXPECT_TRUE(model->perform(MarkupCommand::zoomToFit));
  EXPECT_TRUE(model->isFitted());
}

TEST_F(MarkupWindowHandOutTest, CopiesTheFinishedPictureAndReportsARefusal) {
  openAndWait(pictureA);
  drawArrow({100, 100}, {300, 200});
  perform(MarkupCommand::copy);
  runUntil([&] { return model->notice().has_value(); });
  EXPECT_EQ(model->notice(), MarkupWindowNotice::copied());
  EXPECT_EQ(store->documents().at(pictureA), model->editor()->document());

  pasteboard->takes = false;
  perform(MarkupCommand::copy);
  // The earlier notice is still showing, so waiting for just any notice would end at once.
  runUntil([&] { return model->notice() != MarkupWindowNotice::copied(); });
  EXPECT_EQ(model->notice(), MarkupWindowNotice::copyFailed());
}

TEST_F(MarkupWindowHandOutTest, ResultsForAPictureNoLongerShownSetNothing) {
  openAndWait(pictureA);
  drawArrow({100, 100}, {300, 200});
  // With the flattener held, the copy, the saved copy and the share all stay unfinished while the
  // picture is replaced.
  const auto held = holdFlattener();
  perform(MarkupCommand::copy);
  perform(MarkupCommand::saveCopy);
  saveLocation->answer(std::filesystem::path("/copies/a copy.png"));
  main.runUntilIdle();
  EXPECT_TRUE(model->isBusy());
  perform(MarkupCommand::share);
  // A copy under way keeps copies and further saved copies out.
  perform(MarkupCommand::copy);
  perform(MarkupCommand::saveCopy);
  // The refused saveCopy opened no second question.
  EXPECT_EQ(saveLocation->questions.size(), 1u);

  // Showing an error needs no read, so the picture can be replaced while the flattener is blocked.
  // Opening another picture would wait behind the gate.
  model->show(MarkupPictureError::missing, pictureB);
  EXPECT_FALSE(model->isBusy());
  pictures->open();
  runUntilFinished(held);
  // The drag-out file made for the picture that went is deleted again.
  runUntil(
      [&] { return files->files().count("/copies/a copy.png") == 1 && files->drags() == 1 && dragFiles().empty(); });
  EXPECT_EQ(model->notice(), std::nullopt);
  EXPECT_FALSE(model->isBusy());
  EXPECT_TRUE(sharer->shared.empty());
  // The clipboard copy and the saved file are still completed for the old picture. Only the
  // notices and the share are dropped.
  EXPECT_EQ(pasteboard->copies.size(), 1u);
}

TEST_F(MarkupWindowHandOutTest, SavesACopyWhereThePersonChooses) {
  openAndWait(pictureA);
  drawArrow({100, 100}, {300, 200});
  perform(MarkupCommand::saveCopy);
  perform(MarkupCommand::saveCopy);  // the question is open already
  ASSERT_EQ(saveLocation->questions.size(), 1u);
  // No place means the question was cancelled, which is not a failure: no notice appears and
  // nothing is written.
  saveLocation->answer(std::nullopt);
  main.runUntilIdle();
  EXPECT_EQ(model->notice(), std::nullopt);
  EXPECT_TRUE(files->files().empty());

  perform(MarkupCommand::saveCopy);
  saveLocation->answer(std::filesystem::path("/copies/a.jpg"));
  runUntil([&] { return model->notice().has_value(); });
  EXPECT_EQ(model->notice(), MarkupWindowNotice::saved());
  EXPECT_FALSE(model->isBusy());
  ASSERT_EQ(files->files().count("/copies/a.jpg"), 1u);
  // The ending of the chosen name picks the format, so a .jpg place gets JPEG bytes.
  EXPECT_TRUE(files->files().at("/copies/a.jpg").starts_with("\xFF\xD8"));

  files->setFailure(MarkupStoreError::diskFull());
  perform(MarkupCommand::saveCopy);
  saveLocation->answer(std::filesystem::path("/copies/b.png"));
  runUntil([&] { return model->notice() != MarkupWindowNotice::saved(); });
  EXPECT_EQ(model->notice(), MarkupWindowNotice::saveFailed(MarkupExportError::file(MarkupStoreError::diskFull())));
}

// The save dialog stays open while another picture is opened in the window: its answer writes the copy
// of the picture it was asked for, with that picture's marks, and leaves the next picture's question open.
TEST_F(MarkupWindowHandOutTest, ALateAnswerSavesTheCopyItWasAskedFor) {
  openAndWait(pictureA);
  drawArrow({100, 100}, {300, 200});
  // Spawned directly to get a handle, because no notice will tell when this save has ended.
  const auto savingA = spawn(main, [model = model] { return model->saveCopy(); });
  main.runUntilIdle();
  openAndWait(pictureB);
  perform(MarkupCommand::saveCopy);
  // Questions are answered oldest first, so this resumes the one asked for picture A while B's
  // stays pending.
  saveLocation->answer(std::filesystem::path("/copies/late.png"));
  runUntilFinished(savingA);
  ASSERT_EQ(files->files().count("/copies/late.png"), 1u);
  EXPECT_EQ(model->notice(), std::nullopt);
  EXPECT_FALSE(model->isBusy());
  perform(MarkupCommand::saveCopy);
  // The count stays at 2 because B's question is still open and keeps a third from being asked.
  EXPECT_EQ(saveLocation->questions.size(), 2u);

  saveLocation->answer(std::filesystem::path("/copies/b.png"));
  runUntil([&] { return model->notice().has_value(); });
  EXPECT_EQ(model->notice(), MarkupWindowNotice::saved());
  // The same blank picture underneath: only the arrow drawn on the first tells the two copies apart.
  EXPECT_NE(files->files().at("/copies/late.png"), files->files().at("/copies/b.png"));
}

TEST_F(MarkupWindowHandOutTest, ACopyOntoThePictureItselfIsRefusedUnwritten) {
  const std::filesystem::path folder = std::filesystem::path(quorvel::testing::testBinaryFolder()) / "markup-window-onto";
  // Leftovers of an interrupted run must go first, since creating the symlink fails if it already
  // exists.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "sub");
  const std::filesystem::path picture = folder / "shot.png";
  // A real file is needed here, because telling that a link leads to the picture takes a look at
  // the disk.
  std::ofstream(picture) << "picture bytes";
  std::filesystem::create_symlink(picture, folder / "link.png");
  openAndWait(picture);
  drawArrow({100, 100}, {300, 200});

  // Three spellings of one file: its plain path, a path with dot segments, and a symlink.
  for (const std::filesystem::path& place : {picture, folder / "sub" / ".." / "." / "shot.png", folder / "link.png"}) {
    SCOPED_TRACE(place);
    // Clearing the notice makes each pass prove its own refusal instead of seeing the one before.
    model->show(std::nullopt, false);
    perform(MarkupCommand::saveCopy);
    saveLocation->answer(place);
    // Running to idle is enough, as the refusal comes without waiting for the flattener.
    main.runUntilIdle();
    EXPECT_EQ(model->notice(), MarkupWindowNotice::savedOntoOriginal());
    EXPECT_FALSE(model->isBusy());
  }
  EXPECT_TRUE(files->files().empty());
  std::ifstream reading(picture);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reading), {}), "picture bytes");
  std::filesystem::remove_all(folder);
}

TEST_F(MarkupWindowHandOutTest, AnUnchangedPictureIsHandedOutAsItsOwnFile) {
  openAndWait(pictureA);
  // Nothing is ready until a file has been asked for, even when that file is the picture itself.
  EXPECT_EQ(model->readyFlattenedFile(), std::nullopt);
  EXPECT_EQ(flattenedFileNow(), std::filesystem::path(pictureA));
  EXPECT_EQ(model->readyFlattenedFile(), std::filesystem::path(pictureA));
  EXPECT_TRUE(model->handsOut(pictureA));
  // The picture's own file is not listed as untaken, so it cannot be deleted along with unused
  // drag files.
  EXPECT_TRUE(model->untaken().empty());
  EXPECT_TRUE(files->files().empty());
  EXPECT_FALSE(model->handsOut("/pictures/never made.png"));
}

TEST_F(MarkupWindowHandOutTest, CallersForOneDocumentShareOneMaking) {
  openAndWait(pictureA);
  drawArrow({100, 100}, {300, 200});
  // Holding the flattener makes both callers ask before the first making can end.
  const auto held = holdFlattener();
  const auto first = spawn(main, [model = model] { return model->flattenedFile(); });
  const auto second = spawn(main, [model = model] { return model->flattenedFile(); });
  main.runUntilIdle();
  pictures->open();
  const std::optional<std::filesystem::path> firstFile = resultOf(first);
  ASSERT_TRUE(firstFile);
  EXPECT_EQ(resultOf(second), firstFile);
  EXPECT_EQ(files->drags(), 1);
  EXPECT_EQ(firstFile->filename(), "a.png");
  EXPECT_EQ(model->readyFlattenedFile(), firstFile);
  EXPECT_EQ(flattenedFileNow(), firstFile);
  // A later call for the same document reuses the ready file, so the number of drag files stays at
  // 1.
  EXPECT_EQ(files->drags(), 1);
}

TEST_F(MarkupWindowHandOutTest, FilesNobodyTookGoWithTheNextEditAndTheWindow) {
  openAndWait(pictureA);
  drawArrow({100, 100}, {300, 200});
  const std::optional<std::filesystem::path> dragged = flattenedFileNow();
  ASSERT_TRUE(dragged);
  // This call also marks the file as taken, which is why it outlives the edits below. The second
  // file never gets such a call and is deleted.
  EXPECT_TRUE(model->handsOut(*dragged));

  drawArrow({100, 300}, {300, 400});
  EXPECT_EQ(model->readyFlattenedFile(), std::nullopt);
  const std::optional<std::filesystem::path> untaken = flattenedFileNow();
  ASSERT_TRUE(untaken);
  EXPECT_NE(untaken, dragged);

  drawArrow({100, 500}, {300, 600});
  const std::optional<std::filesystem::path> newest = flattenedFileNow();
  EXPECT_EQ(dragFiles().count(*dragged), 1u);
  EXPECT_EQ(dragFiles().count(*untaken), 0u);
  EXPECT_FALSE(model->handsOut(*untaken));
  EXPECT_EQ(dragFiles().count(*newest), 1u);

  model->done();
  // Closing the window removes the newest file, which nobody took, but leaves the dragged one for
  // whoever received it.
  EXPECT_EQ(dragFiles(), (std::map<std::filesystem::path, std::string>{{*dragged, files->files().at(*dragged)}}));
  EXPECT_TRUE(model->taken().empty());
  // After closing, the file still exists but the model no longer knows it.
  EXPECT_FALSE(model->handsOut(*dragged));
}

// A making for an earlier document that ends after the one share() waits for discards that file;
// share() then makes the file once more and shares that one.
TEST_F(MarkupWindowHandOutTest, ShareMakesAgainAFileDiscardedBeforeItWasHandedOut) {
  openAndWait(pictureA);
  // Holding writes separately lets the test choose which of the two makings ends first.
  gatedFiles->hold();
  drawArrow({100, 100}, {300, 200});
  const auto earlier = spawn(main, [model = model] { return model->flattenedFile(); });
  runUntil([&] { return gatedFiles->waiting().size() == 1; });
  const std::filesystem::path earlierFile = gatedFiles->waiting()[0];
  // The edit makes the first making out of date, so share has to start one of its own.
  drawArrow({100, 300}, {300, 400});
  const auto sharing = spawn(main, [model = model] { return model->share(); });
  runUntil([&] { return gatedFiles->waiting().size() == 2; });
  const std::filesystem::path laterFile = gatedFiles->waiting()[1];

  // The later making's end waits on the main executor, then the earlier one's behind it.
  gatedFiles->release(laterFile);
  while (main.pendingCount() < 1) std::this_thread::yield();
  // This also ends the holding, so the file that share makes again is written without another
  // release. The loops around it leave the main executor idle on purpose: running it would handle
  // the first ending before the second had queued.
  gatedFiles->releaseAll();
  while (main.pendingCount() < 2) std::this_thread::yield();
  runUntilFinished(sharing);

  // The earlier caller still gets its path, although its document is no longer current.
  EXPECT_EQ(resultOf(earlier), earlierFile);
  ASSERT_EQ(sharer->shared.size(), 1u);
  const std::filesystem::path shared = sharer->shared[0];
  // The shared file is a third one, made after the later file had been discarded.
  EXPECT_NE(shared, laterFile);
  EXPECT_NE(shared, earlierFile);
  EXPECT_FALSE(model->handsOut(laterFile));
  EXPECT_EQ(dragFiles().count(laterFile), 0u);
  EXPECT_EQ(model->taken(), (std::set<std::filesystem::path>{shared}));
  EXPECT_EQ(model->readyFlattenedFile(), shared);
}

TEST_F(MarkupWindowHandOutTest, SharesTheFinishedFileAndReportsAFailedMaking) {
  openAndWait(pictureA);
  drawArrow({100, 100}, {300, 200});
  perform(MarkupCommand::share);
  runUntil([&] { return !sharer->shared.empty(); });
  ASSERT_EQ(sharer->shared.size(), 1u);
  EXPECT_EQ(model->taken(), (std::set<std::filesystem::path>{sharer->shared[0]}));

  files->setFailure(MarkupStoreError::notPermitted());
  // A new edit is needed, because the file already made for the unchanged document would be shared
  // without any write that could fail.
  drawArrow({100, 300}, {300, 400});
  perform(MarkupCommand::share);
  runUntil([&] { return model->notice().has_value(); });
  EXPECT_EQ(model->notice(),
            MarkupWindowNotice::handOnFailed(MarkupExportError::file(MarkupStoreError::notPermitted())));
  EXPECT_EQ(sharer->shared.size(), 1u);
}

TEST_F(MarkupWindowHandOutTest, AShareThatNothingTookIsToldWhileItsPictureIsShown) {
  openAndWait(pictureA);
  const auto shareOnce = [this] {
    // Waiting for the count to grow allows the helper to be used again when earlier shares are
    // already listed.
    const std::size_t before = sharer->shared.size();
    perform(MarkupCommand::share);
    runUntil([&] { return sharer->shared.size() > before; });
  };
  shareOnce();
  EXPECT_EQ(model->notice(), std::nullopt) << "not before the answer";
  // The sharer reports failure only now, well after it was handed the file.
  sharer->failShares();
  EXPECT_EQ(model->notice(), MarkupWindowNotice::shareFailed());
  shareOnce();
  EXPECT_EQ(model->notice(), std::nullopt) << "a new share clears the old failure";

  // The second share is still unanswered when the other picture opens, so its failure arrives too
  // late to be shown.
  openAndWait(pictureB);
  sharer->failShares();
  EXPECT_EQ(model->notice(), std::nullopt) << "an answer for a picture no longer shown";
}

}  // namespace
}  // namespace quorvel
