#pragma once
// What the export window's views hand back to its controller: the widget the share picker opens
// beside. It empties itself when that widget goes.
#include <QPointer>
#include <QWidget>

namespace quorvel {

struct ExportAnchors {
  QPointer<QWidget> share;
};

}  // namespace quorvel
