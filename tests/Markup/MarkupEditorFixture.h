#pragma once
// An editor on a picture of the given size, with the in-memory store, a fixed-advance measurer and a
// manual main executor, plus short ways to make annotations.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "Markup/Doubles/FixedAdvanceTextMeasurer.h"
#include "Markup/Doubles/InMemoryMarkupStore.h"
#include "Markup/Editor/MarkupEditorModel.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {

inline MarkupAnnotation markupArrow(MarkupPoint from, MarkupPoint to, double width = 4) {
  return {Uuid::random(), {MarkupArrow{from, to, MarkupColor::red, width}}};
}
inline MarkupAnnotation markupBox(MarkupRect rect, double width = 4) {
  return {Uuid::random(), {MarkupBox{rect, MarkupColor::red, width}}};
}
inline MarkupAnnotation markupText(MarkupPoint origin, std::string text, double size = 20) {
  return {Uuid::random(), {MarkupText{origin, std::move(text), MarkupColor::red, size}}};
}
inline MarkupAnnotation markupStroke(std::vector<MarkupPoint> points, double width = 16,
                                     MarkupColor color = MarkupColor::yellow) {
  return {Uuid::random(), {MarkupHighlight{std::move(points), color, width}}};
}
inline MarkupAnnotation markupMosaic(MarkupRect rect, std::int64_t block = 12) {
  return {Uuid::random(), {MarkupPixelate{rect, block}}};
}

class MarkupEditorFixture : public ::testing::Test {
 protected:
  // A save still on its way back to the main executor must not outlive it: every saver holds the store,
  // so the store is alone once the editors and their save tasks are gone.
  void TearDown() override { runUntilReleased(store); }

  template <class Service>
  void runUntilReleased(const std::shared_ptr<Service>& service) {
    while (service.use_count() > 1) {
      main.runUntilIdle();
      std::this_thread::yield();
    }
  }

  static constexpr const char* pictureFile = "/pictures/shot.png";

  std::shared_ptr<MarkupEditorModel> makeEditor(MarkupPixelSize size = {1000, 800}, double scale = 1,
                                                std::optional<MarkupDocument> document = std::nullopt,
                                                std::optional<Uuid> itemID = std::nullopt) {
    return MarkupEditorModel::make(main, MarkupPictureInfo{pictureFile, size, scale}, std::move(document), store,
                                   measurer, itemID, ProductIdentity::placeholder());
  }

  // A document of the picture size holding the annotations.
  static MarkupDocument documentWith(std::vector<MarkupAnnotation> annotations, MarkupPixelSize size = {1000, 800}) {
    return MarkupDocument(size, std::nullopt, std::move(annotations));
  }

  ManualExecutor main;
  std::shared_ptr<InMemoryMarkupStore> store = std::make_shared<InMemoryMarkupStore>(main);
  // Each character is half the font size wide; lines are 1.2 font sizes high.
  std::shared_ptr<FixedAdvanceTextMeasurer> measurer = std::make_shared<FixedAdvanceTextMeasurer>(0.5, 1.2);
};

}  // namespace quorvel
