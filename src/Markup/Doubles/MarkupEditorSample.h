#pragma once
// A markup window on the in-memory doubles (store, files, pasteboard, save location, sharer) showing a
// generated picture open for editing, so that previews and interface tests of the editor need no
// files, no clipboard and no dialogs. Texts are measured with a fixed advance.
#include <filesystem>
#include <memory>
#include <optional>

#include "Markup/Doubles/FakeMarkupFiles.h"
#include "Markup/Doubles/FakeMarkupPasteboard.h"
#include "Markup/Doubles/FakeMarkupSaveLocation.h"
#include "Markup/Doubles/FakeMarkupSharer.h"
#include "Markup/Doubles/InMemoryMarkupStore.h"
#include "Markup/Window/MarkupWindowModel.h"

namespace quorvel {

class MarkupEditorSample {
 public:
  // Per point of font size.
  static constexpr double textAdvance = 0.6;
  static constexpr double textLineHeight = 1.25;

  // Shows the sample picture of `pixelSize` with `scale` pixels per point at once.
  MarkupEditorSample(Executor& mainExecutor, MarkupInks inks, MarkupPixelSize pixelSize = {1440, 900},
                     double scale = 2, std::optional<MarkupDocument> document = std::nullopt);

  // The picture shown again, with `document` as its stored markup.
  void show(std::optional<MarkupDocument> document);

  // One annotation of every kind, spread over a picture of that size.
  static MarkupDocument everyKind(MarkupPixelSize pixelSize);

  const std::filesystem::path file{"/sample/Screenshot.png"};
  Executor& main;
  const MarkupPixelSize pixelSize;
  const double scale;
  const std::shared_ptr<InMemoryMarkupStore> store;
  const std::shared_ptr<FakeMarkupFiles> files;
  const std::shared_ptr<FakeMarkupPasteboard> pasteboard;
  const std::shared_ptr<FakeMarkupSaveLocation> saveLocation;
  const std::shared_ptr<FakeMarkupSharer> sharer;
  const std::shared_ptr<MarkupFlattener> flattener;
  const std::shared_ptr<MarkupWindowModel> model;
};

}  // namespace quorvel
