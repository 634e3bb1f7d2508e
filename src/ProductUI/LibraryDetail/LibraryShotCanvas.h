#pragma once
// The scrolled content of a screenshot's detail: the picture at its place on a canvas of the layout's
// size, the plain word boxes over it and the marker over the matched words. Only the exposed part is
// painted, the boxes from a layer kept while the layout and the words stay; after a zoom the layer of
// the last layout stands in, scaled, while the new one is drawn off the main thread. The picture is drawn
// without smoothing from twice its size up, so that pixels stay sharp, smoothly below; when it is drawn
// smaller than it is, from a copy scaled to the drawn size off the main thread (until that copy
// arrives, the copy of another size, or the full picture, smoothly).
#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "ProductUI/LibraryDetail/LibraryWordBoxes.h"
#include "ProductUI/Models/Detail/LibraryShotDetailModel.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class MarkerPictureSwipes;

class LibraryShotCanvas final : public QWidget {
 public:
  struct Shown {
    QImage image;
    PictureLayout layout;
    std::vector<LibraryShotDetailModel::Word> words;
  };

  // `scaling` makes the smaller copies and the boxes' layers after a zoom.
  LibraryShotCanvas(Executor& mainExecutor, Executor& scaling, QWidget* parent = nullptr);
  ~LibraryShotCanvas() override;

  // Resizes the canvas to the layout's canvas, held to the largest widget size.
  void present(Shown shown);
  const Shown& shown() const { return shown_; }
  // Whether the picture is drawn smoothed at the current factor.
  bool smooths() const;
  // The copy the picture is drawn from when it is drawn smaller, once it is made.
  const QImage& scaledCopy() const { return scaled_; }

  // The canvas size for a layout, each side held to 1 ... the largest widget size.
  static QSize canvasSize(const PictureLayout& layout);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize drawnPixels() const;
  void paintBoxes(QPainter& painter, const QRect& exposed);
  void askForBoxes(const QRect& exposed);
  void askForScaledCopy();
  static Task<void> scale(QPointer<LibraryShotCanvas> canvas, Executor* scaling, QImage image, QSize size,
                          std::uint64_t turn);
  static Task<void> drawBoxes(QPointer<LibraryShotCanvas> canvas, Executor* drawing,
                              std::vector<LibraryShotDetailModel::Word> words, PictureRect picture, QRect area,
                              double ratio, bool increased, std::uint64_t turn);

  Executor& main_;
  Executor& scaling_;
  Shown shown_;
  std::vector<LibraryWordBoxes::PlainBox> boxes_;
  // The boxes as drawn over `boxesArea_` of the canvas with the picture at `boxesPicture_`, in the
  // contrast `boxesIncreased_`.
  QImage boxesLayer_;
  QRect boxesArea_;
  PictureRect boxesPicture_;
  bool boxesIncreased_ = false;
  // Whether a layer for the current layout is being drawn off the main thread.
  bool boxesAsked_ = false;
  std::uint64_t boxesTurn_ = 0;
  QImage scaled_;
  // The picture and the size the copy was asked for.
  std::optional<std::pair<std::int64_t, QSize>> scaledFor_;
  std::uint64_t scaleTurn_ = 0;
  MarkerPictureSwipes* marks_ = nullptr;
};

}  // namespace quorvel
