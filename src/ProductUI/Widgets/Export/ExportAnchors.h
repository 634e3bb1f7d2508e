#pragma once
// How the export window's controller finds the view the share picker opens beside, deep in the done
// view. It empties itself when that view goes.
#include <QPointer>
#include <QWidget>

namespace quorvel {

struct ExportAnchors {
  QPointer<QWidget> share;
};

}  // namespace quorvel
