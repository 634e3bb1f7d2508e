/*
 * Turns a close event into a request to the owner; ignoring the event keeps the window shown.
 */
#include "ProductUI/Widgets/Markup/MarkupEditorWindow.h"

#include <QCloseEvent>

namespace quorvel {

MarkupEditorWindow::MarkupEditorWindow() : QWidget(nullptr, Qt::Window) { resize(initialSize); }

void MarkupEditorWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onCloseRequest) onCloseRequest();
}

}  // namespace quorvel
