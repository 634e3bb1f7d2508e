#pragma once
// Where the library widgets' tests leave pictures for a person to look at: library/<name>.png under
// the build tree.
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace quorvel::samples {

inline bool saveLibraryPicture(QWidget& widget, const QString& name) {
  QDir folder(QDir::current().filePath("library"));
  folder.mkpath(".");
  return widget.grab().toImage().save(folder.filePath(name + ".png"));
}

}  // namespace quorvel::samples
