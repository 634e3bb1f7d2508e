// Draws the capture bar's states, both notices, the countdown and the magnifier in light and dark
// appearance and writes one PNG each under the build tree (capture-bar/<appearance>/<name>.png), for
// a person to look at.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptureBarFixture.h"
#include "CaptureBar/Doubles/CollectingSeriesLauncher.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/CaptureBar/CaptureBarWindowView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureFailureView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureMagnifierView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlaySceneView.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "Support/AppearancePictures.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using testing::shotArea;

// A stand-in desktop under an overlay: a backdrop with two windows, one with lines of text.
class Desktop final : public QWidget {
 public:
  // The overlay is a child widget covering the whole desktop. Qt paints children after their
  // parent's paintEvent, so the scene lands on top of the backdrop and the windows, and the parent
  // deletes it.
  explicit Desktop(const OverlayScene& scene) {
    setFixedSize(640, 400);
    auto* overlay = new CaptureOverlaySceneView(this);
    overlay->resize(size());
    overlay->setScene(scene);
  }
  // Without a scene there is neither an overlay nor a fixed size: writeScreen sets the size itself
  // and paints a controller's overlay panel over the result.
  Desktop() = default;

 protected:
  // The gradient stretches with the widget, while both windows sit at fixed coordinates, so they
  // keep their place at 640 by 400 and at 1440 by 900.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient backdrop(0, 0, width(), height());
    backdrop.setColorAt(0, QColor(0x2E, 0x6B, 0x8F));
    backdrop.setColorAt(1, QColor(0x8A, 0x5C, 0x9E));
    painter.fillRect(rect(), backdrop);
    painter.fillRect(QRect(60, 50, 300, 220), QColor(0xF7, 0xF7, 0xF5));
    painter.fillRect(QRect(60, 50, 300, 24), QColor(0xDD, 0xDD, 0xDA));
    painter.setPen(QColor(0x22, 0x22, 0x22));
    for (int line = 0; line < 6; ++line)
      painter.drawText(76, 100 + line * 24, "Meeting notes, item " + QString::number(line + 1));
    painter.fillRect(QRect(400, 120, 200, 240), QColor(0x30, 0x33, 0x3A));
  }
};

// Fifteen rows of fifteen, row by row. Columns 0 to 2 are empty, as for pixels off the display;
// rows 0 to 3 are blue; rows 6 and 7 are dark from column 6 on; the rest is light. So row 2,
// column 1 is empty, row 2, column 8 is blue and row 6, column 8 is dark.
MagnifiedPixels stripedPixels() {
  std::vector<std::optional<PixelColour>> colours;
  for (int row = 0; row < 15; ++row) {
    for (int column = 0; column < 15; ++column) {
      const bool offDisplay = column < 3;
      const PixelColour text = (row == 6 || row == 7) && column > 5 ? 0x202020 : 0xF4F4F4;
      colours.push_back(offDisplay ? std::nullopt : std::optional(row < 4 ? 0x3A78D8 : text));
    }
  }
  return {15, colours};
}

class CaptureBarPicturesTest : public testing::CaptureBarTest {
 protected:
  // A sheet in the window colour around the content, grabbed to a file.
  static void write(testing::AppearancePictures& pictures, const std::string& name, QWidget* content) {
    // The content becomes a child of this local sheet, so callers may pass a bare new widget: it
    // is deleted with the sheet on return, also when the assertion below fails.
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(24, 24, 24, 24);
    // Holds the sheet at the layout's size hint, so the picture is the content plus a margin of 24
    // on each side.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content->setParent(&sheet);
    layout->addWidget(content);
    sheet.show();
    // A failure here leaves only this function: that picture is not saved, and the caller goes on
    // to the next one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, testing::patienceMs));
    pictures.save(sheet, name);
  }

  // The scenes are filled in by hand, without a model or controller. The display has the origin
  // and the size of Desktop, 640 by 400, so scene coordinates are also widget coordinates.
  static void writeOverlays(testing::AppearancePictures& pictures) {
    const DisplayDescription display{DisplayID{1}, {0, 0, 640, 400}, 2, 0};
    OverlayScene area;
    area.isShown = true;
    area.isShaded = true;
    area.clear = ScreenRect{90, 80, 220, 130};
    // Refers into area.clear, so the optional has to be set before this line and stay set while
    // the handles and the magnifier are worked out.
    const ScreenRect& c = *area.clear;
    // Clockwise from the top left corner, corners and edge middles in turn. With the area above, x
    // is 90, 200 or 310 and y is 80, 145 or 210.
    area.handles = {{c.minX(), c.minY()}, {c.midX(), c.minY()}, {c.maxX(), c.minY()}, {c.maxX(), c.midY()},
                    {c.maxX(), c.maxY()}, {c.midX(), c.maxY()}, {c.minX(), c.maxY()}, {c.minX(), c.midY()}};
    area.size = PixelSize{440, 260};
    area.magnifier = Magnifier({c.maxX(), c.maxY()}, display, area.size);
    area.magnifierPixels = stripedPixels();
    write(pictures, "overlay-area", new Desktop(area));

    OverlayScene window;
    window.isShown = true;
    window.isShaded = true;
    // The rectangle of the light window that Desktop paints, so the unshaded part falls exactly on
    // that window.
    window.clear = ScreenRect{60, 50, 300, 220};
    window.clearIsWindow = true;
    window.windowAppName = "Notes";
    write(pictures, "overlay-window", new Desktop(window));

    OverlayScene whole;
    whole.isShown = true;
    whole.outlinesDisplay = true;
    write(pictures, "overlay-display", new Desktop(whole));

    OverlayScene pointing;
    pointing.isShown = true;
    pointing.isShaded = true;
    // Crosshair and magnifier share one point. No area exists yet, so the magnifier gets no size.
    pointing.crosshair = ScreenPoint{200, 150};
    pointing.magnifier = Magnifier({200, 150}, display, std::nullopt);
    pointing.magnifierPixels = stripedPixels();
    write(pictures, "overlay-crosshair", new Desktop(pointing));
  }

  // The primary display as the controller puts its windows on it: the overlay over a drawn desktop,
  // the bar above.
  void writeScreen(testing::AppearancePictures& pictures) {
    model = makeModel();
    CaptureOverlayController controller(model, main, "Quorvel", CaptureWindowing::offscreen({700, 500}, true));
    controller.prepare(displays->layout);
    presentAndList(shotArea);
    drawArea({300, 250, 500, 300});
    // The bottom right corner of the area just drawn: 300 + 500 and 250 + 300.
    model->pointerMoved({800, 550}, DisplayID{1});

    Desktop desktop;
    desktop.setFixedSize(1440, 900);
    QImage screen(1440, 900, QImage::Format_ARGB32_Premultiplied);
    // One painter draws all three layers into the image, and each covers the one before: desktop,
    // overlay, bar.
    QPainter painter(&screen);
    desktop.render(&painter);
    // DrawChildren alone leaves out the panel's own background, which render's default flags would
    // also paint over the desktop already in the image.
    controller.overlayPanel(DisplayID{1})->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // The bar frame's corner is used unshifted as a position in the image, which fits a display
    // whose origin is 0, 0.
    controller.barPanel()->render(&painter, controller.barFrame()->topLeft(), QRegion(), QWidget::DrawChildren);
    painter.end();
    pictures.save(screen, "screen-area");
    // Ends the session and lets its pending work finish while the controller still exists, before
    // the next picture replaces the model.
    model->cancel();
    settle();
  }

  // The window view over a fresh model brought to a state.
  void writeState(testing::AppearancePictures& pictures, const std::string& name,
                  const std::function<void()>& bringTo) {
    // The model is built from the fixture's doubles as they are now. A state that needs another
    // lister or permission must set it and then call makeModel again itself, as the explainer
    // states do.
    model = makeModel();
    model->seriesLauncher = std::make_shared<CollectingSeriesLauncher>(main);
    bringTo();
    // Reads the member only after bringTo has run, because bringTo may have put a different model
    // there.
    write(pictures, name, new CaptureBarWindowView(model, main, "Quorvel", [](QSize) {}));
    model->cancel();
    settle();
  }
};

TEST_F(CaptureBarPicturesTest, AreWrittenInLightAndDark) {
  ManualAppearanceSource source;
  Palette::follow(source);
  testing::AppearancePictures pictures{source, "capture-bar"};
  pictures.forEach([&] {
    writeState(pictures, "bar-area", [this] {
      presentAndList(shotArea);
      drawArea({100, 100, 200, 150});
    });
    // Presents with no entry of its own, so the bar falls back to the stored one.
    writeState(pictures, "bar-presented", [this] { model->present(std::nullopt); });
    writeState(pictures, "bar-series", [this] {
      presentAndList(CaptureEntry::shot(ShotMode::window));
      model->chooseSeries(SeriesInterval::threeSeconds);
      model->cycleSelfTimer();
    });
    writeState(pictures, "bar-record-app", [this] { presentAndList(CaptureEntry::record(RecordMode::app)); });
    writeState(pictures, "bar-record-screen", [this] {
      CaptureOptions options = model->options();
      // Set before presenting, so the bar comes up with the computer sound already on.
      options.systemSound = RecordingIntent::SystemSound::all;
      model->setOptions(options);
      presentAndList(CaptureEntry::record(RecordMode::screen));
    });
    writeState(pictures, "bar-refusal", [this] {
      // While a recording is reported, the series key pressed below is refused, and that brings up
      // the refusal row to be drawn.
      model->activity = [] { return CaptureActivity::recording; };
      presentAndList(shotArea);
      model->handle(CaptureKey::ofCharacter("e"));
    });
    writeState(pictures, "countdown", [this] {
      presentAndList(shotArea);
      drawArea({100, 100, 200, 150});
      CaptureOptions options = model->options();
      options.selfTimer = SelfTimer::tenSeconds;
      model->setOptions(options);
      // Only starts the countdown. The picture is taken while it runs, and the cancel in
      // writeState ends it.
      model->confirm();
      settle();
    });
    const auto explain = [this] {
      // A new model is needed after the lister is swapped, since writeState built its model with
      // the old one. The failing lister stays in the fixture until it is replaced further down.
      auto listing = std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(), std::nullopt);
      listing->setError(WindowListingError::screenRecordingNotAllowed());
      lister = listing;
      model = makeModel();
      presentAndList(shotArea);
    };
    writeState(pictures, "explainer", explain);
    writeState(pictures, "explainer-asked", [this, &explain] {
      // Has to be in place before explain builds the model that will ask it.
      permission = std::make_shared<FakeScreenRecordingPermission>(false, false);
      explain();
      spawn(main, model->requestScreenRecording());
      settle();
    });
    // Undoes the failing lister and the refusing permission left by the explainer states. The next
    // writeState builds its model from these, and so does the following appearance.
    lister = std::make_shared<FakeWindowLister>(FakeWindowLister::sampleWindows(), std::nullopt);
    permission = std::make_shared<FakeScreenRecordingPermission>(true, true);
    writeState(pictures, "failure", [this] {
      capturer->setError(ScreenshotError::targetUnavailable());
      presentAndList(shotArea);
      drawArea({100, 100, 200, 150});
      model->confirm();
      settle();
      // The failure has already reached the model, so the notice still shows; clearing the error
      // keeps it from later shots by the same capturer.
      capturer->setError(std::nullopt);
    });
    // The notice on its own, with the error set by hand: the true flag gives it the extra line for
    // a copied picture. The write call takes over the widget.
    auto* copied = new CaptureFailureView(model);
    copied->setError(ShotError::save(ShotFileError::diskFull(), true));
    write(pictures, "failure-copied", copied);

    Magnifier magnifier({12, 300}, DisplayDescription{DisplayID{1}, {0, 0, 1440, 900}, 2, 0}, std::nullopt);
    write(pictures, "magnifier", new CaptureMagnifierView(magnifier, stripedPixels()));

    writeOverlays(pictures);
    writeScreen(pictures);
  });
}

}  // namespace
}  // namespace quorvel
