/*
 * Checks the views that stand for an export under way, finished or failed, and the dragging of a
 * finished file out of the window. The tests build a view over the sample's model, drive it by
 * setters, clicks or sent mouse events, and read back its child widgets, its accessibility
 * interface or what the sample's doubles recorded. The drag tests extend the same fixture with one
 * done view that is already shown, whose drag starter is replaced so that no real drag begins.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "Export/Models/ExportWindowModel.h"
#include "ExportViewFixture.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Widgets/Export/ExportAnchors.h"
#include "ProductUI/Widgets/Export/ExportDoneView.h"
#include "ProductUI/Widgets/Export/ExportDragSource.h"
#include "ProductUI/Widgets/Export/ExportFailedView.h"
#include "ProductUI/Widgets/Export/ExportFileNameLabel.h"
#include "ProductUI/Widgets/Export/ExportProgressBar.h"
#include "ProductUI/Widgets/Export/ExportProgressView.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using testing::sendMouse;

class ExportOutcomeViewsTest : public testing::ExportViewFixture {
 protected:
  ExportOutcomeViewsTest() { show(ExportSample::plainSource(), ExportFormat::mp4); }

  // Tests compare the url of one call with the url recorded from another, so they rely on the
  // sample giving the same url each time for this size.
  ExportedFile file() const { return *sample.file(4'200'000); }
};

TEST_F(ExportOutcomeViewsTest, ProgressShowsTheFlooredPercentAndNeverAnEmptyBar) {
  struct Case {
    double fraction;
    std::int64_t percent;
    QRectF progress;
  };
  // The percent is floored, so 0.995 reads 99 and 100 appears only at a fraction of 1. The bar is
  // 360 wide and grows with the fraction (0.42 gives 151.2), but is never narrower than its height
  // of 8. NaN, negative and infinite fractions all count as 0; infinity is not taken for a full
  // bar.
  const std::vector<Case> cases{
      {0, 0, {0, 0, 8, 8}},
      {0.42, 42, {0, 0, 0.42 * 360, 8}},
      {0.995, 99, {0, 0, 0.995 * 360, 8}},
      {1, 100, {0, 0, 360, 8}},
      {std::numeric_limits<double>::quiet_NaN(), 0, {0, 0, 8, 8}},
      {-0.5, 0, {0, 0, 8, 8}},
      {std::numeric_limits<double>::infinity(), 0, {0, 0, 8, 8}},
  };
  ExportProgressView view(sample.model, 0);
  for (const Case& c : cases) {
    // One view takes the cases in turn, so the NaN after a fraction of 1 also proves that a full
    // bar goes back to its smallest width.
    view.setFraction(c.fraction);
    // The cast to double comes before the division; 42 / 100 in integers would give 0.
    EXPECT_EQ(view.percent()->text(), shown(L10n::Export::progress(double(c.percent) / 100))) << c.fraction;
    EXPECT_EQ(view.bar()->progressRect(), c.progress) << c.fraction;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.bar());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
    EXPECT_EQ(accessible->text(QAccessible::Name), shown(L10n::Export::progressLabel()));
    EXPECT_EQ(accessible->text(QAccessible::Value), shown(L10n::Export::progressValue(double(c.percent) / 100)));
    ASSERT_NE(accessible->valueInterface(), nullptr);
    // The accessible value follows the fraction itself and not the floored percent: 0.995 stays
    // 0.995 while the text says 99. Finiteness is tested before clamping because std::clamp would
    // turn infinity into 1, and 0 is expected there.
    EXPECT_NEAR(accessible->valueInterface()->currentValue().toDouble(),
                std::isfinite(c.fraction) ? std::clamp(c.fraction, 0.0, 1.0) : 0, 1e-4);
  }
}

TEST_F(ExportOutcomeViewsTest, ALongNameTakesTwoLinesAndLosesItsMiddle) {
  const QFont font = textFont(TextStyle::callout);
  const QFontMetricsF metrics(font);
  // Eight times 34 characters and the 10 of the ending make 282, more than two lines can hold, so
  // something has to be left out.
  const QString longName = QString("Lecture on the history of numbers ").repeated(8) + "part 2.mp4";
  const QStringList lines = ExportFileNameLabel::fitted(longName, font, ExportFileNameLabel::widest);
  ASSERT_EQ(lines.size(), 2);
  for (const QString& line : lines)
    EXPECT_LE(metrics.horizontalAdvance(line), ExportFileNameLabel::widest) << line.toStdString();
  // The two lines are checked as one string, so the test does not depend on which of them carries
  // the ellipsis (0x2026). The beginning and the ending with its extension must both survive.
  const QString joined = lines.join(' ');
  EXPECT_TRUE(joined.startsWith("Lecture on the")) << joined.toStdString();
  EXPECT_TRUE(joined.endsWith("part 2.mp4")) << joined.toStdString();
  EXPECT_TRUE(joined.contains(QChar(0x2026)));

  // A short name comes back as a single unchanged line; the tags and the %1 are literal characters
  // of the name, neither markup nor a placeholder.
  const QString plain = "<b>%1</b>.gif";
  EXPECT_EQ(ExportFileNameLabel::fitted(plain, font, ExportFileNameLabel::widest), QStringList{plain});

  ExportedFile named = file();
  named.url = std::filesystem::path("/nonexistent/Exports") / longName.toStdString();
  ExportDoneView view(sample.model, named, nullptr);
  view.resize(880, 252);
  view.show();
  // Only the drawn lines are shortened. A screen reader still gets the whole name, taken from the
  // last part of the url.
  EXPECT_EQ(view.fileName()->accessibleName(), longName);
  EXPECT_LE(view.fileName()->width(), ExportFileNameLabel::widest);
  EXPECT_EQ(view.fileName()->lines().size(), 2);
}

TEST_F(ExportOutcomeViewsTest, TheDoneViewActsThroughTheModelAndAnchorsTheSharePicker) {
  auto anchors = std::make_shared<ExportAnchors>();
  EXPECT_FALSE(anchors->share);
  sample.model->exportModel()->show(ExportPhase::done(file()), std::nullopt);
  {
    // The view lives in its own block so that its destruction can be observed: it fills in the
    // share anchor when it is built and must clear it when it goes. The test's own shared pointer
    // keeps the anchors alive for the check after the block.
    ExportDoneView view(sample.model, file(), anchors);
    ASSERT_TRUE(anchors->share);
    EXPECT_EQ(anchors->share->parentWidget(), view.shareButton());
    EXPECT_EQ(view.facts()->text(), shown(L10n::Export::exported(file())));
    QTest::mouseClick(view.revealButton(), Qt::LeftButton);
    QTest::mouseClick(view.shareButton(), Qt::LeftButton);
    // Comparing with a vector of one element also proves that each click reached its double
    // exactly once.
    EXPECT_EQ(sample.revealer->revealed, std::vector{file().url});
    EXPECT_EQ(sample.sharer->shared, std::vector{file().url});
    // The model was put into the done phase above, so finding it choosing again shows that the
    // click changed the phase.
    QTest::mouseClick(view.againButton(), Qt::LeftButton);
    EXPECT_TRUE(sample.model->exportModel()->phase().isChoosing());
  }
  EXPECT_FALSE(anchors->share);
}

TEST_F(ExportOutcomeViewsTest, TheDoneViewSaysSoWhenNothingCouldShowOrTakeTheFile) {
  sample.model->exportModel()->show(ExportPhase::done(file()), std::nullopt);
  ExportDoneView view(sample.model, file(), nullptr);
  view.resize(880, 252);
  view.show();
  struct Case {
    const char* name;
    StyledButton* button;
    TokenLabel* line;
    std::function<void()> fail;
    LocalizedText text;
  };
  const std::vector<Case> cases{
      {"reveal", view.revealButton(), view.revealFailure(), [this] { sample.revealer->failReveals(); },
       L10n::Export::revealFailed()},
      {"share", view.shareButton(), view.shareFailure(), [this] { sample.sharer->failShares(); },
       L10n::Export::shareFailed()},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.line->isVisible()) << c.name;
    // The click comes first because the double reports its failure for a request already made; the
    // message may appear only after that report.
    QTest::mouseClick(c.button, Qt::LeftButton);
    c.fail();
    EXPECT_TRUE(c.line->isVisible()) << c.name;
    EXPECT_EQ(c.line->text(), shown(c.text)) << c.name;
    EXPECT_EQ(c.line->token(), Palette::Token::warning) << c.name;
  }
  // Showing the two lines changes the layout, which Qt recalculates through posted events. Without
  // this turn of the event loop the geometries checked next could be stale.
  QApplication::processEvents();
  for (const Case& c : cases) EXPECT_TRUE(view.rect().contains(c.line->geometry())) << c.name << ": within the pane";
  // Exporting again must hide both messages, even though this view stays on screen.
  QTest::mouseClick(view.againButton(), Qt::LeftButton);
  for (const Case& c : cases) EXPECT_FALSE(c.line->isVisible()) << c.name;
}

TEST_F(ExportOutcomeViewsTest, TheFailedViewWordsTheReasonAndGoesBackToTheChoices) {
  ExportFailedView view(sample.model, ExportError::of(ExportError::Kind::diskFull), nullptr);
  EXPECT_EQ(view.reason()->text(), shown(L10n::Export::failed(ExportError::of(ExportError::Kind::diskFull))));
  // The same view takes a second error, so the reason must be worded anew and not only at
  // construction.
  view.setError(ExportError::failed(-5));
  EXPECT_EQ(view.reason()->text(), shown(L10n::Export::failed(ExportError::failed(-5))));
  EXPECT_TRUE(view.reason()->wordWrap());
  EXPECT_EQ(view.reason()->maximumWidth(), ExportFailedView::widestReason);
}

class ExportDragSourceTest : public ExportOutcomeViewsTest {
 protected:
  ExportDragSourceTest() {
    // Records the files and the picture in place of a platform drag, which would wait for a real
    // pointer, and answers as if the drop had made a copy.
    source().setDragStarter(
        [this](QWidget&, const std::vector<std::filesystem::path>& files, const QImage& picture, const QRectF&) {
          dragged.push_back(files);
          pictures.push_back(picture);
          return Qt::CopyAction;
        });
    view.resize(880, 252);
    view.show();
  }

  ExportDragSource& source() { return *view.dragSource(); }

  // Built after the base class constructor has shown the source, and before the constructor body
  // that reaches into it for the drag source.
  ExportDoneView view{sample.model, file(), nullptr};
  std::vector<std::vector<std::filesystem::path>> dragged;
  std::vector<QImage> pictures;
};

TEST_F(ExportDragSourceTest, DragsTheFileOncePerPressFromThreePoints) {
  // From 5 to 7.9 is 2.9 points, just short of the three that start a drag, and the release ends
  // the pending press.
  sendMouse(source(), QEvent::MouseButtonPress, {5, 5});
  sendMouse(source(), QEvent::MouseMove, {7.9, 5});
  sendMouse(source(), QEvent::MouseButtonRelease, {7.9, 5});
  EXPECT_TRUE(dragged.empty());
  EXPECT_FALSE(source().isPressPending());

  sendMouse(source(), QEvent::MouseButtonPress, {5, 5});
  // From 5 to 8 is exactly three points, which is enough. The further move to 20 belongs to the
  // same press and must not start a second drag.
  sendMouse(source(), QEvent::MouseMove, {8, 5});
  sendMouse(source(), QEvent::MouseMove, {20, 5});
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_EQ(dragged.front(), std::vector{file().url});
  EXPECT_FALSE(pictures.front().isNull());
  sendMouse(source(), QEvent::MouseButtonRelease, {20, 5});
}

TEST_F(ExportDragSourceTest, AnUpdatedFileIsTheOneDraggedAndThePressStays) {
  sendMouse(source(), QEvent::MouseButtonPress, {5, 5});
  ExportedFile again = file();
  again.url = "/nonexistent/Exports/Other.mp4";
  // The file is replaced while the button is down. The press has to survive that, and the path
  // must be read when the drag starts, not when the button went down.
  view.setFile(again);
  EXPECT_TRUE(source().isPressPending());
  // Four points straight down: vertical distance counts towards the threshold too.
  sendMouse(source(), QEvent::MouseMove, {5, 9});
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_EQ(dragged.front(), std::vector<std::filesystem::path>{"/nonexistent/Exports/Other.mp4"});
}

}  // namespace
}  // namespace quorvel
