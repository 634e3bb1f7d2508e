/*
 * Refuses every close event and passes the request to onCloseRequest when one is set.
 */
#include "ProductUI/Widgets/Export/ExportWindow.h"

#include <QCloseEvent>

namespace quorvel {

ExportWindow::ExportWindow() : QWidget(nullptr, Qt::Window) { resize(initialSize); }

void ExportWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onCloseRequest) onCloseRequest();
}

}  // namespace quorvel
