#pragma once
// A smaller copy of the open picture for zooms that show less than one device pixel per picture
// pixel. A smooth scale of a 5K picture costs more than a frame, and the picture never changes while it
// is open, so the copy is made on a worker thread, one at a time, for the size asked for last; while
// another copy stands in, once the size has held for a moment: each step of a zoom would otherwise start
// a scale that the next step makes moot, and take the time its own frames need. Until it comes, the
// copy of another size stands in, or nothing (the caller then draws the picture itself).
#include <QImage>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>

#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class MarkupReducedPicture {
 public:
  // `arrived` is called on `mainExecutor` when the copy asked for last is ready.
  MarkupReducedPicture(Executor& mainExecutor, std::function<void()> arrived);
  ~MarkupReducedPicture();
  MarkupReducedPicture(const MarkupReducedPicture&) = delete;
  MarkupReducedPicture& operator=(const MarkupReducedPicture&) = delete;

  // The best copy of `image` there is, for drawing at `size`; null when there is none yet.
  const QImage* copy(const std::shared_ptr<const QImage>& image, QSize size);
  // Forgets the copy; a copy under way is dropped when it comes.
  void clear();

  // What a copy under way comes back to; it is gone once this object is.
  struct Held;

 private:
  void make();

  Executor& main_;
  std::shared_ptr<Held> held_;
  QTimer settled_;
};

}  // namespace quorvel
