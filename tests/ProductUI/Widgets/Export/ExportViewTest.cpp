// The export window's content over the export sample: which page each phase shows, the lower pane's
// views by the export's phase, and the fixed height of that pane. Pictures of the whole window in its
// phases, light and dark, go under the build tree (export-window/<appearance>/<picture>.png) for a person
// to look at.
#include "ProductUI/Widgets/Export/ExportView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>
#include <string>

#include "Export/Doubles/ExportSample.h"
#include "Export/Values/ExportPlaybackEvent.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Export/ExportChoicesView.h"
#include "ProductUI/Widgets/Export/ExportDoneView.h"
#include "ProductUI/Widgets/Export/ExportFailedView.h"
#include "ProductUI/Widgets/Export/ExportLowerPane.h"
#include "ProductUI/Widgets/Export/ExportPicturePaneView.h"
#include "ProductUI/Widgets/Export/ExportProgressView.h"
#include "ProductUI/Widgets/Export/ExportTrimBar.h"
#include "ProductUI/Widgets/Export/ExportTrimHandle.h"
#include "ProductUI/Widgets/Export/ExportTrimPaneView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/AppearancePictures.h"

namespace quorvel {
namespace {

// Drives the export view through a sample model and a manual executor, then checks which widgets
// are current. A source and a format go into the model, the queued work runs on the test's own
// thread, posted Qt events are delivered, and then the pages are read. The sample exporter decides
// how things go: it can hold a stage until it is released, report a source error or end with a set
// outcome. Those settings carry over from step to step, so the tests clear them before a step that
// needs another answer. A second fixture builds on the first to save pictures.
ExportSource talkSource(bool hasMicrophone) {
  return ExportSource("/nonexistent/Recordings/Talk 2026-09-21 14.13.20.mov", {2560, 1440},
                      ExportFrames::regular(360, 30), 30, true, hasMicrophone);
}

class ExportViewTest : public ::testing::Test {
 protected:
  ExportViewTest() {
    // The constructor's body runs after the members are built, so the view already exists when the
    // palette begins to follow this source.
    Palette::follow(appearance);
    view.resize(880, 740);
  }

  // The executor runs first so that events posted by its work are delivered in the same call. It
  // is one round: work that those events queue on the executor waits for the next run.
  void run() {
    main.runUntilIdle();
    QCoreApplication::processEvents();
  }
  // The exporter must have its source before the model opens it. Unless a stage is held or an
  // error is set, the ready page is current on return.
  void open(const ExportSource& source, ExportFormat format) {
    sample.exporter->setSource(source);
    sample.model->open(source.url, format);
    run();
  }
  // Gives null while the view has no lower pane, so it can be called in any phase without reading
  // through a null pointer.
  QWidget* lowerPage() const { return view.lowerPane() ? view.lowerPane()->currentWidget() : nullptr; }

  // The order of these members matters: the sample is built on the executor and the view on the
  // sample's model. They are destroyed in reverse, the view first.
  ManualExecutor main;
  ManualAppearanceSource appearance;
  ExportSample sample{main, ExportSample::plainSource()};
  ExportView view{sample.model, nullptr};
};

TEST_F(ExportViewTest, EachPhaseShowsItsPage) {
  EXPECT_EQ(view.currentWidget(), view.blankPage());
  EXPECT_EQ(view.minimumSize(), QSize(780, 660));

  sample.exporter->setSourceError(ExportError::of(ExportError::Kind::sourceUnreadable));
  // The third flag holds back the opening. Without it, run would go straight on to the failure and
  // the opening page would never be seen.
  sample.exporter->hold(false, false, true);
  sample.model->open("/nonexistent/Recordings/Talk.mov", ExportFormat::mp4);
  run();
  EXPECT_EQ(view.currentWidget(), view.openingPage());
  sample.exporter->release();
  run();
  EXPECT_EQ(view.currentWidget(), view.failurePage());
  EXPECT_FALSE(view.failureText()->text().isEmpty());
  EXPECT_LE(view.failureText()->width(), ExportView::failureTextWidth);
  // The click takes effect at once: the phase and the page are checked with no run in between.
  view.closeButton()->click();
  EXPECT_EQ(sample.model->phase(), ExportWindowPhase::empty());
  EXPECT_EQ(view.currentWidget(), view.blankPage());

  // The error has to be cleared first, or this open would end on the failure page again.
  sample.exporter->setSourceError(std::nullopt);
  open(talkSource(true), ExportFormat::mp4);
  EXPECT_EQ(view.currentWidget(), view.readyPage());
  ASSERT_NE(view.trimPane(), nullptr);
  EXPECT_EQ(lowerPage(), view.lowerPane()->choices());

  sample.model->done();
  run();
  EXPECT_EQ(view.currentWidget(), view.blankPage());
  // The trim pane belongs to an open recording, so its getter gives null again once the model is
  // done.
  EXPECT_EQ(view.trimPane(), nullptr);
}

TEST_F(ExportViewTest, TheLowerPaneFollowsTheExportAndANewRecordingGetsNewPanes) {
  open(talkSource(false), ExportFormat::gif);
  // Kept to show that one pane serves the whole export, from the choices through progress to the
  // end, and that a new recording gets another.
  ExportLowerPane* pane = view.lowerPane();
  // The first flag holds the started export, so the progress view stays current until release.
  sample.exporter->hold(true, false, false);
  sample.model->start();
  run();
  ASSERT_NE(pane->progress(), nullptr);
  EXPECT_EQ(lowerPage(), pane->progress());
  sample.exporter->release();
  run();
  ASSERT_NE(pane->doneView(), nullptr);
  EXPECT_EQ(lowerPage(), pane->doneView());
  EXPECT_NE(view.lowerPane()->doneView()->shareButton(), nullptr);

  sample.model->chooseAgain();
  run();
  EXPECT_EQ(lowerPage(), pane->choices());
  // Nothing is held this time, so a single run takes the export from its start to the failed view.
  sample.exporter->setOutcome(ExportOutcome(unexpected(ExportError::of(ExportError::Kind::diskFull))));
  sample.model->start();
  run();
  ASSERT_NE(pane->failedView(), nullptr);
  EXPECT_EQ(lowerPage(), pane->failedView());

  open(talkSource(true), ExportFormat::mp4);
  // From here the old pane serves only as an address to compare with; the view may have let go of
  // the widget, so it must not be read.
  EXPECT_NE(view.lowerPane(), pane);
  EXPECT_EQ(lowerPage(), view.lowerPane()->choices());
}

TEST_F(ExportViewTest, TheLowerPaneStaysTheSameHeightAtEveryWindowSize) {
  open(talkSource(true), ExportFormat::mp4);
  for (const QSize size : {QSize(780, 660), QSize(880, 740), QSize(1600, 1200)}) {
    SCOPED_TRACE(size.height());
    view.resize(size);
    // The view is never shown in this test, so a resize alone would leave the children's layout
    // pending. Grabbing a picture makes the layout happen before the heights are read.
    view.grab();
    EXPECT_EQ(view.lowerPane()->height(), ExportLowerPane::paneHeight);
    EXPECT_EQ(view.lowerPane()->width(), size.width());
    EXPECT_GT(view.picturePane()->height(), 0);
    // The picture pane, the trim pane, one pixel and the lower pane fill the height exactly, so no
    // part overlaps another or is cut off.
    EXPECT_EQ(view.picturePane()->height() + view.trimPane()->height() + 1 + ExportLowerPane::paneHeight,
              size.height());
  }
}

class ExportWindowPicturesTest : public ExportViewTest {
 protected:
  void save(const std::string& name) { pictures.save(view, name); }

  testing::AppearancePictures pictures{appearance, "export-window"};
};

TEST_F(ExportWindowPicturesTest, EveryPhaseIsDrawn) {
  view.show();
  // The body runs once for each appearance with the same model and exporter, so it must begin from
  // a closed window and leave no setting behind.
  pictures.forEach([&] {
    sample.model->done();
    sample.exporter->setSourceError(ExportError::of(ExportError::Kind::sourceUnreadable));
    sample.exporter->hold(false, false, true);
    sample.model->open("/nonexistent/Recordings/Talk.mov", ExportFormat::mp4);
    run();
    save("opening");
    sample.exporter->release();
    run();
    save("unreadable");
    sample.exporter->setSourceError(std::nullopt);

    open(talkSource(true), ExportFormat::mp4);
    save("mp4-with-microphone");
    sample.player->send(ExportPlaybackEvent::failed());
    run();
    save("picture-unavailable");

    open(talkSource(false), ExportFormat::gif);
    save("gif-with-estimate");
    // A child takes the keyboard focus only in the active window. The tab reason makes the focus
    // count as coming from the keyboard.
    QApplication::setActiveWindow(&view);
    view.trimPane()->bar()->startHandle()->setFocus(Qt::TabFocusReason);
    run();
    save("focused-handle");

    sample.exporter->hold(true, false, false);
    sample.model->start();
    run();
    save("progress-0");
    // Set straight on the view while the export is held, so the picture does not depend on when
    // the exporter reports progress.
    view.lowerPane()->progress()->setFraction(0.42);
    save("progress-42");
    sample.exporter->release();
    run();
    save("done");

    ExportedFile longName = *sample.file(48'200'000);
    // Only the url differs from the sample file, so this picture shows how the done view copes
    // with a name far wider than its space.
    longName.url = ExportSample::gifFolder() /
                   "A recording of the quarterly planning meeting with every team lead and the long discussion of "
                   "the roadmap for next year 2026-09-21 14.13.20.gif";
    sample.model->chooseAgain();
    sample.exporter->setOutcome(longName);
    sample.model->start();
    run();
    save("done-long-name");
    sample.exporter->setOutcome(std::nullopt);

    sample.model->chooseAgain();
    sample.exporter->setOutcome(ExportOutcome(unexpected(ExportError::of(ExportError::Kind::diskFull))));
    sample.model->start();
    run();
    save("failed");
    // Left in place, the disk-full outcome would reach the next appearance, whose "done" picture
    // would then show the failed view.
    sample.exporter->setOutcome(std::nullopt);
  });
}

}  // namespace
}  // namespace quorvel
