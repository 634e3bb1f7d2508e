/*
 * Takes a window model through opening, editing, failing and finishing, with a store and a picture
 * reader that the tests can seed, hold back or make fail. A picture is opened by a task on main,
 * which the tests pump by hand, while done(), show() and the pointer calls act at once on the test
 * thread. Leaving a picture by done() or by opening another stores its markup, and done() also
 * reports the file to a callback whose calls the fixture collects. Many numbers rest on one layout
 * rule: the canvas keeps 24 points free on each side, 48 in all, around a fitted picture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MarkupEditorFixture.h"
#include "MarkupWindowFixture.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

class MarkupWindowSessionTest : public MarkupWindowFixture {
 protected:
  void SetUp() override {
    model->setOnDone([this](const std::optional<std::filesystem::path>& file) { finished.push_back(file); });
  }

  // One entry for each report of done(), so a test can tell a window that closed from one that
  // stayed open, and which file it had.
  std::vector<std::optional<std::filesystem::path>> finished;
};

TEST_F(MarkupWindowSessionTest, OpensAPictureWithItsStoredMarkup) {
  const MarkupDocument stored({1000, 800}, std::nullopt, {markupArrow({10, 10}, {90, 90})});
  store->seed(stored, pictureA);
  int changes = 0;
  const auto token = model->observe([&] { ++changes; });

  openAndWait(pictureA);

  EXPECT_EQ(model->phase(), MarkupWindowPhase::editing());
  EXPECT_EQ(model->fileURL(), std::filesystem::path(pictureA));
  ASSERT_TRUE(model->editor());
  EXPECT_EQ(model->editor()->document(), stored);
  EXPECT_EQ(model->session()->original.info.fileURL, pictureA);
  EXPECT_GT(changes, 0);
}

TEST_F(MarkupWindowSessionTest, ObserversHearOnlyChanges) {
  openAndWait(pictureA);
  // The 1000 x 800 picture is fitted at (600 - 48) / 800 = 0.69 here, so the repeated viewport,
  // the fit and the missing notice below change nothing, while the actual size is a real change.
  model->setViewport({800, 600});
  int changes = 0;
  const auto token = model->observe([&] { ++changes; });
  model->setViewport({800, 600});
  model->zoomToFit();
  model->show(std::nullopt, false);
  EXPECT_EQ(changes, 0);
  model->zoomToActualSize();
  EXPECT_EQ(changes, 1);
  model->show(*model->session());  // every assignment of the session is told
  EXPECT_GT(changes, 1);
}

// What comes while a's picture is being read decides the window; a's late result changes nothing.
TEST_F(MarkupWindowSessionTest, TheLastOpenShowOrDoneWins) {
  struct Case {
    // Shown in the trace when a case fails.
    const char* name;
    // Gives the opening it started, if any.
    std::function<std::optional<TaskHandle<void>>()> meanwhile;
    MarkupWindowPhase phase;
    std::optional<std::filesystem::path> file;
    int dones;
  };
  const std::vector<Case> cases = {
      {"open b", [&] { return std::optional(spawn(main, model->open(pictureB))); }, MarkupWindowPhase::editing(),
       pictureB, 0},
      {"open b, which fails",
       [&] {
         // Set for b alone, so a's read, already waiting, still succeeds and arrives as a late
         // result that must be dropped.
         pictures->fail(pictureB, MarkupPictureError::unreadable);
         return std::optional(spawn(main, model->open(pictureB)));
       },
       MarkupWindowPhase::failed(MarkupPictureError::unreadable), pictureB, 0},
      {"done",
       [&] {
         model->done();
         return std::optional<TaskHandle<void>>();
       },
       MarkupWindowPhase::empty(), std::nullopt, 1},
      {"show a failure",
       [&] {
         model->show(MarkupPictureError::missing, pictureB);
         return std::optional<TaskHandle<void>>();
       },
       MarkupWindowPhase::failed(MarkupPictureError::missing), pictureB, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The done() that ends each round reports too, so the list is emptied before the next case
    // counts its own reports.
    finished.clear();
    // Closing the reader holds a's read. The case acts only after that read has arrived there,
    // which makes sure that a is caught halfway and not before it began or after it ended.
    pictures->close();
    const auto openingA = spawn(main, model->open(pictureA));
    runUntil([&] { return model->phase() == MarkupWindowPhase::opening(); });
    pictures->waitForArrival();
    // b's read, if any, queues behind a's on the flattener.
    const std::optional<TaskHandle<void>> other = c.meanwhile();
    // Lets whatever the case started go as far as it can while a's read is still held.
    main.runUntilIdle();
    pictures->open();
    // The overtaken opening must still run to its end; only its result is without effect.
    runUntilFinished(openingA);
    if (other) runUntilFinished(*other);
    EXPECT_EQ(model->phase(), c.phase);
    EXPECT_EQ(model->fileURL(), c.file);
    EXPECT_EQ(model->session().has_value(), c.phase == MarkupWindowPhase::editing());
    if (model->session()) {
      EXPECT_EQ(model->session()->original.info.fileURL, *c.file);
    }
    ASSERT_EQ(finished.size(), std::size_t(c.dones));
    // A done() during the opening already reports a's file, although the picture was never shown.
    if (c.dones == 1) {
      EXPECT_EQ(finished.front(), std::filesystem::path(pictureA));
    }
    // Closes what the case left in the window, a session or a failure, so that the next one starts
    // empty.
    model->done();
  }
}

TEST_F(MarkupWindowSessionTest, AFailedOpeningKeepsItsFileUntilDone) {
  pictures->fail(pictureA, MarkupPictureError::unreadable);
  openAndWait(pictureA);
  EXPECT_EQ(model->phase(), MarkupWindowPhase::failed(MarkupPictureError::unreadable));
  EXPECT_EQ(model->fileURL(), std::filesystem::path(pictureA));
  EXPECT_FALSE(model->session());

  model->done();
  // A picture that could not be opened is still reported, but it has no finished size.
  EXPECT_EQ(finished, (std::vector<std::optional<std::filesystem::path>>{pictureA}));
  EXPECT_EQ(model->finishedSize(), std::nullopt);
  EXPECT_EQ(model->phase(), MarkupWindowPhase::empty());
}

TEST_F(MarkupWindowSessionTest, DoneAppliesACropBeingEditedAndStoresIt) {
  openAndWait(pictureA);
  model->editor()->choose(MarkupTool::crop);
  // The crop tool shows the whole 1000 x 800 picture at its own size: the corner handle lies at canvas
  // (1024, 824).
  model->pointerDown({1024, 824}, 1);
  // Less the margin of 24, the corner now lies at pixel (300, 200). The crop is left unconfirmed
  // on purpose: done() has to apply it before it stores the document.
  model->pointerDragged({324, 224});
  model->pointerUp({324, 224});

  model->done();

  EXPECT_EQ(model->finishedSize(), (MarkupPixelSize{300, 200}));
  ASSERT_EQ(store->documents().count(pictureA), 1u);
  EXPECT_EQ(store->documents().at(pictureA).crop, (MarkupPixelRect{0, 0, 300, 200}));
  EXPECT_EQ(finished.size(), 1u);

  // Without a crop the finished size is that of the whole picture, and the 300 x 200 of the
  // picture before is gone.
  openAndWait(pictureB);
  model->done();
  EXPECT_EQ(model->finishedSize(), (MarkupPixelSize{1000, 800}));
}

TEST_F(MarkupWindowSessionTest, AFailingStoreCostsOneMoreDone) {
  openAndWait(pictureA);
  // The failure stays set for the whole test, so both calls of done() meet it.
  store->setFailure(MarkupStoreError::diskFull());
  drawArrow({100, 100}, {300, 200});

  model->done();
  EXPECT_EQ(model->phase(), MarkupWindowPhase::editing());
  EXPECT_TRUE(model->warnedNotStored());
  EXPECT_TRUE(model->closesWithoutSaving());
  EXPECT_TRUE(finished.empty());

  // The second call closes the window though the store still fails: the file is reported once and
  // the arrow is given up.
  model->done();
  EXPECT_EQ(model->phase(), MarkupWindowPhase::empty());
  EXPECT_FALSE(model->warnedNotStored());
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_TRUE(store->documents().empty());
}

// As the application ends with nobody to answer (a quit signal): the markup is stored when it can be;
// when it cannot, nothing waits for a second ask and the log names the picture whose markup is lost.
TEST_F(MarkupWindowSessionTest, AnEndingStoresTheMarkupOrNamesThePictureWhoseMarkupIsLost) {
  for (const bool stores : {true, false}) {
    SCOPED_TRACE(stores ? "stored" : "not stored");
    const std::filesystem::path picture = stores ? pictureA : pictureB;
    openAndWait(picture);
    // Set after the opening, so that the failure meets this picture's arrow and not the markup of
    // the one open before.
    store->setFailure(stores ? std::nullopt : std::optional(MarkupStoreError::diskFull()));
    drawArrow({100, 100}, {300, 200});
    // Made anew in each round and before the call under test, so it holds the messages of this
    // round.
    const QuorvelCore::LogCapture log;

    model->storeBeforeEnding();
    EXPECT_EQ(store->documents().contains(picture), stores);
    EXPECT_FALSE(model->warnedNotStored());
    // Storing at the end neither closes the session nor raises the warning that done() gives.
    EXPECT_EQ(model->phase(), MarkupWindowPhase::editing());
    const auto lost =
        ::testing::Contains("the markup of " + picture.string() + " was not stored when the app quit and is lost");
    if (stores) {
      EXPECT_THAT(log.messages("Markup"), ::testing::Not(lost));
    } else {
      EXPECT_THAT(log.messages("Markup"), lost);
    }
  }
}

TEST_F(MarkupWindowSessionTest, FitFollowsViewportAndPictureScale) {
  struct Case {
    MarkupSize viewport;
    MarkupPixelSize picture;
    double scale;
    double fitFactor;
  };
  // The room is the viewport less 48. 1048 x 848 leaves 1000 x 800, which 2000 x 1600 pixels fill
  // at scale 2 and overfill twice at scale 1. 40 x 40 leaves no room, and the factor falls back to
  // 1. 100 points for 20000 pixels would give 0.005, so the lower limit of 0.02 holds.
  const Case cases[] = {
      {{1048, 848}, {2000, 1600}, 2, 1},
      {{1048, 848}, {2000, 1600}, 1, 0.5},
      {{40, 40}, {2000, 1600}, 1, 1},
      {{148, 148}, {20000, 100}, 1, 0.02},
  };
  // Without a picture there is no layout and so no percentage.
  EXPECT_EQ(model->percent(), std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.width << " at " << c.scale << " in " << c.viewport.width);
    pictures->setPicture(c.picture, c.scale);
    model->setViewport(c.viewport);
    openAndWait(pictureA);
    ASSERT_TRUE(model->layout());
    EXPECT_DOUBLE_EQ(model->layout()->fitFactor, c.fitFactor);
    EXPECT_EQ(model->percent(), std::llround(c.fitFactor * 100));
    EXPECT_TRUE(model->isFitted());
  }
}

TEST_F(MarkupWindowSessionTest, ZoomStepsAndMagnifyStopAtTheFitAndTheLargest) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double fitFactor;
    MarkupZoom from;
    std::function<void(MarkupWindowModel&)> act;
    MarkupZoom to;
  };
  const auto in = [](MarkupWindowModel& m) { m.zoomIn(); };
  const auto out = [](MarkupWindowModel& m) { m.zoomOut(); };
  const auto magnify = [](double factor) { return [factor](MarkupWindowModel& m) { m.magnify(factor); }; };
  // Steps go from the factor in effect, so zooming in from a fit of 0.37 lands on 0.5. Going below
  // the fit turns into the fit itself: 0.6 x 0.5 = 0.3 is under 0.4. The largest factor is 8,
  // which cuts 2 x 10 down, and factors of 0 or infinity are ignored.
  const Case cases[] = {
      {"in from 1", 0.5, MarkupZoom::scale(1), in, MarkupZoom::scale(1.5)},
      {"in from the fit 0.37", 0.37, MarkupZoom::fit(), in, MarkupZoom::scale(0.5)},
      {"in from 4", 0.5, MarkupZoom::scale(4), in, MarkupZoom::scale(8)},
      {"in at 8", 0.5, MarkupZoom::scale(8), in, MarkupZoom::scale(8)},
      {"out from 1.5", 0.4, MarkupZoom::scale(1.5), out, MarkupZoom::scale(1)},
      {"out from 0.3 past the fit", 0.29, MarkupZoom::scale(0.3), out, MarkupZoom::fit()},
      {"out at the fit", 0.4, MarkupZoom::fit(), out, MarkupZoom::fit()},
      {"magnify 1.1 at 2", 0.5, MarkupZoom::scale(2), magnify(1.1), MarkupZoom::scale(2.2)},
      {"magnify 10 at 2", 0.5, MarkupZoom::scale(2), magnify(10), MarkupZoom::scale(8)},
      {"magnify 0.5 at 0.6 below the fit", 0.4, MarkupZoom::scale(0.6), magnify(0.5), MarkupZoom::fit()},
      {"magnify 0", 0.5, MarkupZoom::scale(2), magnify(0), MarkupZoom::scale(2)},
      {"magnify infinity", 0.5, MarkupZoom::scale(2), magnify(inf), MarkupZoom::scale(2)},
      {"actual size", 0.5, MarkupZoom::fit(), [](MarkupWindowModel& m) { m.zoomToActualSize(); }, MarkupZoom::scale(1)},
  };
  openAndWait(pictureA);  // 1000 x 800 pixels at scale 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The room for 1000 points of width is the fit factor's share of it.
    model->setViewport({c.fitFactor * 1000 + 48, 10000});
    model->zoomToFit();
    // A zoom is set by way of the actual size: from factor 1, magnifying by 1.5 gives just 1.5.
    // The fit before it clears the zoom of the last case.
    if (!c.from.isFit()) {
      model->zoomToActualSize();
      model->magnify(c.from.factor);
    }
    ASSERT_EQ(model->zoom(), c.from);
    c.act(*model);
    EXPECT_EQ(model->zoom(), c.to);
  }
  // The last case ended at the actual size, so this reads the layout for a zoom of 1.
  EXPECT_NEAR(model->layout()->factor, 1, 1e-12);
  model->done();
  EXPECT_TRUE(model->isFitted());
  // With no picture open, asking for the actual size leaves the window fitted.
  model->zoomToActualSize();
  EXPECT_TRUE(model->isFitted());
}

TEST_F(MarkupWindowSessionTest, PointerGesturesReachTheEditorInPicturePixels) {
  pictures->setPicture({2000, 1600}, 2);
  // The fit is 100 / 1000 = 0.1 here, low enough for the factor of 0.5 below to stand as a zoom of
  // its own.
  model->setViewport({148, 148});
  openAndWait(pictureA);
  model->zoomToActualSize();
  model->magnify(0.5);  // factor 0.5 at scale 2: four pixels a point
  model->show(MarkupWindowNotice::copied(), false);

  model->pointerDown({24, 24}, 1);
  EXPECT_EQ(model->notice(), std::nullopt);
  EXPECT_DOUBLE_EQ(model->editor()->pixelsPerPoint(), 4);
  // The press took the first notice away; this second one shows that moving and releasing leave a
  // notice alone.
  model->show(MarkupWindowNotice::copied(), false);
  model->pointerDragged({124, 74});
  model->pointerUp({124, 74});
  EXPECT_EQ(model->notice(), MarkupWindowNotice::copied());
  ASSERT_EQ(model->editor()->document().annotations.size(), 1u);
  const auto& arrow = std::get<MarkupArrow>(model->editor()->document().annotations[0].shape.value);
  EXPECT_EQ(arrow.from, (MarkupPoint{0, 0}));
  // (124, 74) is (100, 50) past the margin, and four pixels a point make that (400, 200).
  EXPECT_EQ(arrow.to, (MarkupPoint{400, 200}));
}

TEST_F(MarkupWindowSessionTest, CanvasPointsMapIntoTheCropOrTheWholePictureWhileCropping) {
  store->seed(MarkupDocument({1000, 800}, MarkupPixelRect{100, 50, 400, 300}, {}), pictureA);
  openAndWait(pictureA);
  // The canvas shows just the crop, so its first point is the crop's corner; the crop tool brings
  // back the whole picture, whose corner is (0, 0).
  EXPECT_EQ(model->layout()->picturePoint({24, 24}), (MarkupPoint{100, 50}));
  model->editor()->choose(MarkupTool::crop);
  EXPECT_EQ(model->layout()->picturePoint({24, 24}), (MarkupPoint{0, 0}));
}

TEST_F(MarkupWindowSessionTest, ShowingAnotherSessionSavesTheFirstAndStartsAfresh) {
  openAndWait(pictureA);
  drawArrow({100, 100}, {300, 200});
  model->zoomToActualSize();
  // The zoom, the notice and the busy state are all set here, so that each can be seen to be reset
  // later.
  model->show(MarkupWindowNotice::copied(), true);
  const std::optional<MarkupSession> first = model->session();

  openAndWait(pictureB);
  const std::optional<MarkupSession> second = model->session();
  model->show(*first);

  EXPECT_EQ(store->documents().count(pictureA), 1u);
  EXPECT_EQ(model->fileURL(), std::filesystem::path(pictureA));
  EXPECT_EQ(model->phase(), MarkupWindowPhase::editing());
  EXPECT_TRUE(model->isFitted());
  EXPECT_EQ(model->notice(), std::nullopt);
  EXPECT_FALSE(model->isBusy());
  // The copied session refers to the same editor model, so showing it again brings back that very
  // editor and not a new one read from the store.
  EXPECT_EQ(model->editor(), first->model);
}

}  // namespace
}  // namespace quorvel
