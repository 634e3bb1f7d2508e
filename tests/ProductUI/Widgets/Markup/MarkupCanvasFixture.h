#pragma once
// The markup canvas pane over the editor sample, on the offscreen platform, with helpers to paint a
// canvas from a state made by hand and to read its pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <memory>
#include <utility>

#include "Markup/Doubles/MarkupEditorSample.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasPane.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasScrollArea.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"
#include "ProductUI/Widgets/Markup/MarkupEditorAnchors.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "Support/Patience.h"

namespace quorvel::testing {

// Never destroyed: a worker may still come back to it after the last test.
inline Executor& markupMainExecutor() {
  static MainExecutor* const executor = new MainExecutor();
  return *executor;
}

inline Palette::Token markupInkToken(MarkupColor color) {
  return static_cast<Palette::Token>(Palette::index(Palette::Token::markupRed) + static_cast<std::size_t>(color));
}

// The light palette's markup colours, as flattened pictures use them.
inline MarkupInks markupLightInks() {
  return MarkupInks([](MarkupColor color) {
    const QColor ink = Palette::color(markupInkToken(color), Palette::Appearance::light);
    return MarkupInk{ink.redF(), ink.greenF(), ink.blueF()};
  });
}

inline MarkupAnnotation markupAnnotation(MarkupShape shape) { return {Uuid::random(), std::move(shape)}; }

inline QImage filledPicture(QSize size, const QColor& color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

class MarkupCanvasFixture : public ::testing::Test {
 protected:
  explicit MarkupCanvasFixture(MarkupPixelSize pixelSize = {1000, 800}, double scale = 1)
      : sample(markupMainExecutor(), markupLightInks(), pixelSize, scale),
        pane(markupMainExecutor(), sample.model, anchors) {
    Palette::follow(appearance);
  }

  // The pane on screen and active, so that it has the keyboard.
  void showPane(QSize size) {
    pane.resize(size);
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane, testing::patienceMs));
  }

  MarkupEditorModel& editor() { return *sample.model->editor(); }
  MarkupCanvasView& canvas() { return *pane.canvas(); }
  QImage canvasPixels() { return canvas().grab().toImage(); }
  QPoint at(const MarkupPoint& picturePoint) { return canvas().viewPoint(picturePoint).toPoint(); }

  // Draws `state` over `picture` on a canvas of its own, `size` points large, and reads it back.
  QImage paintState(const QImage& picture, const MarkupCanvasState& state, QSize size) {
    MarkupCanvasView alone(markupMainExecutor(), sample.model);
    alone.setRoom(size);
    alone.present(MarkupOriginal::make(std::make_shared<const QImage>(picture), "/sample/drawn.png", 1),
                  MarkupRenderer(markupLightInks()), state);
    return alone.grab().toImage();
  }

  ManualAppearanceSource appearance;
  MarkupEditorSample sample;
  std::shared_ptr<MarkupEditorAnchors> anchors = std::make_shared<MarkupEditorAnchors>();
  MarkupCanvasPane pane;
};

}  // namespace quorvel::testing
