// Draws the export window's panes stacked as the window shows them, in the states a person should look
// at, light and dark, as PNG files under the build tree (export/<appearance>/<picture>.png).
#include <gtest/gtest.h>

#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <functional>
#include <string>

#include "Export/Models/ExportWindowModel.h"
#include "ExportViewFixture.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Export/ExportChoicesView.h"
#include "ProductUI/Widgets/Export/ExportDoneView.h"
#include "ProductUI/Widgets/Export/ExportPicturePaneView.h"
#include "ProductUI/Widgets/Export/ExportPicturing.h"
#include "ProductUI/Widgets/Export/ExportProgressView.h"
#include "ProductUI/Widgets/Export/ExportTrimBar.h"
#include "ProductUI/Widgets/Export/ExportTrimHandle.h"
#include "ProductUI/Widgets/Export/ExportTrimPaneView.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "Support/AppearancePictures.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using testing::exportViewSource;

// A plain area in one palette colour: the lower pane's card and the rule between the panes.
class ExportPicturesFill final : public QWidget {
 public:
  ExportPicturesFill(Palette::Token token, QWidget* parent) : QWidget(parent), token_(token) {}

 protected:
  // The colour is looked up at each painting, so the fill takes the palette as it is at that
  // moment.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::color(token_)); }

 private:
  Palette::Token token_;
};

// A picture holding a gradient, as the player would show one.
class ExportPicturesGradient final : public ExportPicturing {
 public:
  ExportPicturesGradient() {
    QImage image(320, 180, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 180);
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(220, 140, 60));
    // The new image's pixels are uninitialised; the gradient covers all of them.
    painter.fillRect(image.rect(), gradient);
    // Painting is ended before the image is handed on, so no painter is active on it when the
    // still takes it.
    painter.end();
    still_.set(image);
    picture_.setSource(&still_);
  }
  // Lends its own member, the same one at each call, so this object has to outlive the panes that
  // show it.
  MoviePicture* makePictureLayer() override { return &picture_; }

 private:
  // Declared before the picture that is given its address, so that it is destroyed last.
  StillPicture still_;
  MoviePicture picture_;
};

class ExportViewPicturesTest : public testing::ExportViewFixture {
 protected:
  // The palette must follow the same appearance object that `pictures` is given; otherwise
  // switching it would not change the colours being drawn.
  ExportViewPicturesTest() { Palette::follow(appearance); }

  // The window's panes over the shown recording, with `lower` as the lower pane.
  void draw(const std::string& name, const std::function<QWidget*(QWidget*)>& lower,
            const std::function<void(QWidget&, ExportTrimPaneView&)>& before = {}) {
    // The whole window is built anew for each appearance, so `lower` and `before` run once per
    // turn. `lower` must return a new widget each time, because the window deletes it at the end
    // of the turn.
    pictures.forEach([&] {
      QWidget window;
      window.resize(880, 740);
      auto* layout = new QVBoxLayout(&window);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      // Of the widgets in this layout only this pane has a stretch factor, so it takes the height
      // that the trim pane, the 1 point rule and the 252 point card leave of 740.
      layout->addWidget(new ExportPicturePaneView(sample.model, picture, &window), 1);
      auto* trim = new ExportTrimPaneView(sample.model, sample.model->exportModel(), &window);
      layout->addWidget(trim);
      auto* rule = new ExportPicturesFill(Palette::Token::hairline, &window);
      rule->setFixedHeight(1);
      layout->addWidget(rule);
      auto* card = new ExportPicturesFill(Palette::Token::card, &window);
      card->setFixedHeight(252);
      auto* stack = new QStackedLayout(card);
      stack->addWidget(lower(card));
      layout->addWidget(card);
      window.show();
      // Runs once the window is shown, because it may need an active window, and right before
      // saving, so that its effect is in the picture.
      if (before) before(window, *trim);
      pictures.save(window, name);
    });
  }

  QWidget* choices(QWidget* parent) { return new ExportChoicesView(sample.model, sample.model->exportModel(), parent); }

  // Declared before `pictures`, whose initializer uses it.
  ManualAppearanceSource appearance;
  testing::AppearancePictures pictures{appearance, "export"};
  std::shared_ptr<ExportPicturesGradient> picture = std::make_shared<ExportPicturesGradient>();
};

TEST_F(ExportViewPicturesTest, ChoosingPicturesAreWritten) {
  show(exportViewSource(2560, 1440, true), ExportFormat::mp4);
  // 45 frames are 1.5 s at 30 per second, so the playhead at 4.2 s lies within the kept stretch.
  sample.model->step(ExportTrimEdge::start, 45);
  sample.model->scrub(4.2);
  draw("mp4-microphone", [this](QWidget* parent) { return choices(parent); });

  show(ExportSample::plainSource(), ExportFormat::gif);
  // The estimate is worked out as the event loop turns. Without the wait the picture could be
  // drawn before there is a size to show.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return sample.model->exportModel()->estimate().kind == ExportSizeEstimate::Kind::about; },
                      testing::patienceMs));
  draw("gif-estimate", [this](QWidget* parent) { return choices(parent); });

  // Sent last because the failure would otherwise replace the gradient in the earlier pictures.
  sample.player->send(ExportPlaybackEvent::failed());
  draw("picture-unavailable", [this](QWidget* parent) { return choices(parent); });
}

TEST_F(ExportViewPicturesTest, RunningAndDonePicturesAreWritten) {
  show(ExportSample::plainSource(), ExportFormat::mp4);
  for (const double fraction : {0.0, 0.42}) {
    // The model is given the phase as well, since the trim pane takes its state from there, while
    // the progress view is handed the fraction directly.
    sample.model->exportModel()->show(ExportPhase::exporting(fraction), std::nullopt);
    // Whole percents keep the names short: progress-0 and progress-42.
    draw("progress-" + std::to_string(int(fraction * 100)),
         [this, fraction](QWidget* parent) { return new ExportProgressView(sample.model, fraction, parent); });
  }
  ExportedFile file = *sample.file(48'213'004);
  file.url =
      "/nonexistent/Exports/Lecture on the history of numbers, with questions from the audience, the long "
      "discussion that followed it in the second hour, and the notes the speaker read out at the very end "
      "of the day 2026-10-08 09.15.00.mp4";
  sample.model->exportModel()->show(ExportPhase::done(file), std::nullopt);
  draw("done-long-name",
       [this, &file](QWidget* parent) { return new ExportDoneView(sample.model, file, nullptr, parent); });
}

TEST_F(ExportViewPicturesTest, AFocusedHandleIsWritten) {
  show(ExportSample::plainSource(), ExportFormat::mp4);
  // 90 frames off the end and 60 off the start keep 2 s to 9 s, so both handles stand clear of the
  // bar's ends.
  sample.model->step(ExportTrimEdge::end, -90);
  sample.model->step(ExportTrimEdge::start, 60);
  draw(
      "focused-handle", [this](QWidget* parent) { return choices(parent); },
      [](QWidget& window, ExportTrimPaneView& trim) {
        // A handle holds the focus only while its window is active, and each appearance brings a
        // new window, so it is activated and awaited every time.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testing::patienceMs));
        trim.bar()->endHandle()->setFocus(Qt::TabFocusReason);
      });
}

}  // namespace
}  // namespace quorvel
