/*
 * Turns typed zoom characters into calls of the callback handed in at construction, and leaves the
 * scaling itself to that callback, which must not be empty because calling an empty std::function
 * throws.
 */
#include "ProductUI/LibraryDetail/LibraryShotPictureArea.h"

#include <QKeyEvent>

#include <optional>

namespace quorvel {

LibraryShotPictureArea::LibraryShotPictureArea(std::function<void(ZoomKey)> zoom, QWidget* parent)
    : QScrollArea(parent), zoom_(std::move(zoom)) {
  // With resizing off, the scroll area leaves its widget's size alone, so a canvas zoomed past the
  // viewport can be scrolled instead of squeezed into it.
  setWidgetResizable(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  viewport()->setAutoFillBackground(false);
}

std::optional<LibraryShotPictureArea::ZoomKey> LibraryShotPictureArea::zoomKey(const QString& typed) {
  if (typed == QLatin1String("+") || typed == QLatin1String("=")) return ZoomKey::in;
  if (typed == QLatin1String("-")) return ZoomKey::out;
  if (typed == QLatin1String("0")) return ZoomKey::fit;
  if (typed == QLatin1String("1")) return ZoomKey::actualSize;
  return std::nullopt;
}

void LibraryShotPictureArea::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<ZoomKey> key = zoomKey(event->text())) {
    zoom_(*key);
    event->accept();
    return;
  }
  QScrollArea::keyPressEvent(event);
}

}  // namespace quorvel
