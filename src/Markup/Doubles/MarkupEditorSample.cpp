/*
 * Builds a window model, flattener and exporter on top of the doubles and opens a generated
 * picture in them. The flattener and each editor share one store. The constructor ends in show(),
 * which can be called again to put a new session in the same model; it hands the document to the
 * editor and does not seed the store with it.
 */
#include "Markup/Doubles/MarkupEditorSample.h"

#include <utility>
#include <vector>

#include "Markup/Doubles/FakeMarkupPictures.h"
#include "Markup/Doubles/FixedAdvanceTextMeasurer.h"
#include "Markup/Doubles/MarkupSamplePicture.h"

namespace quorvel {

// Members are initialized in the order the header declares them, not the order written here. Store
// must stay ahead of flattener, and flattener, files, pasteboard, saveLocation and sharer ahead of
// model, because the later ones are built from them.
MarkupEditorSample::MarkupEditorSample(Executor& mainExecutor, MarkupInks inks, MarkupPixelSize pixelSize,
                                       double scale, std::optional<MarkupDocument> document)
    : main(mainExecutor),
      pixelSize(pixelSize),
      scale(scale),
      store(std::make_shared<InMemoryMarkupStore>(mainExecutor)),
      files(std::make_shared<FakeMarkupFiles>()),
      pasteboard(std::make_shared<FakeMarkupPasteboard>()),
      saveLocation(std::make_shared<FakeMarkupSaveLocation>(std::nullopt)),
      sharer(std::make_shared<FakeMarkupSharer>()),
      flattener(std::make_shared<MarkupFlattener>(MarkupRenderer(std::move(inks)), store,
                                                  std::make_shared<FakeMarkupPictures>(pixelSize, scale),
                                                  ProductIdentity::placeholder())),
      model(MarkupWindowModel::make(mainExecutor, flattener, MarkupExporter(flattener, files), pasteboard,
                                    saveLocation, sharer, ProductIdentity::placeholder())) {
  show(std::move(document));
}

void MarkupEditorSample::show(std::optional<MarkupDocument> document) {
  MarkupOriginal original =
      MarkupOriginal::make(MarkupSamplePicture::image(pixelSize.width, pixelSize.height), file, scale);
  // Must come before the session is put together, which moves `original` away.
  auto editor = MarkupEditorModel::make(main, original.info, std::move(document), store,
                                        std::make_shared<FixedAdvanceTextMeasurer>(textAdvance, textLineHeight),
                                        std::nullopt, ProductIdentity::placeholder());
  model->show(MarkupSession{std::move(original), std::move(editor), flattener->renderer()});
}

MarkupDocument MarkupEditorSample::everyKind(MarkupPixelSize pixelSize) {
  const double w = double(pixelSize.width);
  const double h = double(pixelSize.height);
  MarkupDocument document(pixelSize);
  const auto add = [&document](MarkupShape shape) {
    // Identifiers are random, so they differ from one call to the next.
    document.annotations.push_back({Uuid::random(), std::move(shape)});
  };
  // Places and sizes are fractions of the picture, except the fixed block of 24: at 1440 by 900
  // this rectangle starts at (115.2, 540) and measures 360 by 225.
  add({MarkupPixelate{{w * 0.08, h * 0.6, w * 0.25, h * 0.25}, 24}});
  add({MarkupHighlight{{{w * 0.45, h * 0.2}, {w * 0.6, h * 0.22}, {w * 0.75, h * 0.2}}, MarkupColor::yellow, h * 0.05}});
  add({MarkupBox{{w * 0.5, h * 0.45, w * 0.3, h * 0.3}, MarkupColor::blue, h * 0.01}});
  add({MarkupArrow{{w * 0.1, h * 0.1}, {w * 0.35, h * 0.4}, MarkupColor::red, h * 0.012}});
  add({MarkupText{{w * 0.08, h * 0.45}, "Look here", MarkupColor::green, h * 0.06}});
  return document;
}

}  // namespace quorvel
