#pragma once
// What the detail views' tests share: a picture source whose loads the test answers one by one, a
// screenshot with recognised words, and the context every content view is made with.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "../Models/Detail/DetailDoubles.h"
#include "../Models/LibrarySamples.h"
#include "ProductUI/LibraryDetail/LibraryDetailContents.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel::testing {

// Every load waits until the test answers it.
class HeldPictures final : public LibraryThumbnailing {
 public:
  Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem item, std::int64_t maxPixelSize,
                                                  LibraryLoadingPlace = {}) override {
    asked.push_back({item, maxPixelSize});
    co_return co_await withContinuation<std::optional<LibraryThumbnail>>(
        [this](Continuation<std::optional<LibraryThumbnail>> answer) { held.push_back(answer); });
  }

  // Answers the load asked `call`-th (from 0); an empty image answers "no picture".
  void answer(std::size_t call, const QImage& image) {
    answered.resize(held.size());
    answered.at(call) = true;
    held.at(call).resume(image.isNull() ? std::nullopt : std::optional<LibraryThumbnail>(LibraryThumbnail{image, {}}));
  }

  // Answers every load not answered yet with "no picture".
  void answerRest() {
    answered.resize(held.size());
    for (std::size_t call = 0; call < held.size(); ++call) {
      if (!answered[call]) answer(call, QImage());
    }
  }

  struct Asked {
    LibraryItem item;
    std::int64_t maxPixelSize = 0;
  };
  std::vector<Asked> asked;
  std::vector<Continuation<std::optional<LibraryThumbnail>>> held;
  std::vector<bool> answered;
};

inline QImage filledPicture(int width, int height, const QColor& color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A screenshot of `width` × `height` pixels whose text was read: one line of two words.
inline LibraryItem readShot(std::uint16_t number, std::int64_t width, std::int64_t height) {
  LibraryItem shot = samples::item(number);
  shot.pixelWidth = width;
  shot.pixelHeight = height;
  shot.sizeBytes = 1000;
  shot.indexing.shotText = IndexingState::done;
  return shot;
}

inline RecognisedText twoWords(const std::string& first, const std::string& second) {
  RecognisedLine line{first + " " + second, {0.1, 0.1, 0.5, 0.1}, 1, {}};
  line.words = {{first, {0.1, 0.1, 0.2, 0.1}}, {second, {0.4, 0.1, 0.2, 0.1}}};
  return RecognisedText{{line}};
}

class DetailContextFixture {
 protected:
  DetailContextFixture() {
    context = {&main, &main, LibraryThumbnailCache::make(pictures, 1 << 26, 64, 4), {"UTC"}, {}};
  }
  // No load waits on the held pictures once the test is over; an answer can let a queued load begin,
  // which is held in its turn.
  ~DetailContextFixture() {
    do {
      pictures->answerRest();
      main.runUntilIdle();
    } while (pictures->answered.size() < pictures->held.size());
  }

  void settle() {
    for (int turn = 0; turn < 4; ++turn) {
      main.runUntilIdle();
      QApplication::processEvents();
    }
  }

  ManualExecutor main;
  std::shared_ptr<HeldPictures> pictures = std::make_shared<HeldPictures>();
  std::shared_ptr<FakeLibraryItemTexts> texts = std::make_shared<FakeLibraryItemTexts>();
  std::shared_ptr<FakeLibraryReadingRetrier> retrier = std::make_shared<FakeLibraryReadingRetrier>();
  std::shared_ptr<samples::CollectingPasteboard> pasteboard = std::make_shared<samples::CollectingPasteboard>();
  LibraryDetailContext context;
};

}  // namespace quorvel::testing
