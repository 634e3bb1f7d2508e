#pragma once
// How the markup window and its controller find two views deep in the editor's widgets: the canvas,
// to tell whether it holds the keyboard focus, and the view the share picker opens beside. Both empty
// themselves when their widget goes.
#include <QPointer>
#include <QWidget>

namespace quorvel {

class MarkupCanvasView;

struct MarkupEditorAnchors {
  QPointer<MarkupCanvasView> canvas;
  QPointer<QWidget> share;
};

}  // namespace quorvel
