#pragma once
// A smaller copy of the open picture for zooms that show less than one device pixel per picture
// pixel. A smooth scale of a 5K picture costs more than a frame, and the picture never changes while it
// is open, so the copy is made once per size on a worker thread; the canvas draws the picture itself
// until the copy arrives.
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class MarkupReducedPicture {
 public:
  // `arrived` is called on `mainExecutor` when a copy asked for is ready.
  MarkupReducedPicture(Executor& mainExecutor, std::function<void()> arrived);
  ~MarkupReducedPicture();
  MarkupReducedPicture(const MarkupReducedPicture&) = delete;
  MarkupReducedPicture& operator=(const MarkupReducedPicture&) = delete;

  // The copy of `image` at `size` when it is made; otherwise starts making it in place of any other
  // and answers null.
  const QImage* copy(const std::shared_ptr<const QImage>& image, QSize size);
  // Forgets the copy and any copy under way.
  void clear();

  // What a copy under way comes back to; it is gone once this object is.
  struct Held;

 private:
  Executor& main_;
  std::shared_ptr<Held> held_;
};

}  // namespace quorvel
