#pragma once
// A picture of a view for a person to look at, written as <folder>/<name>.png under the working folder
// (the test binary's build folder when CTest runs it).
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace quorvel::testing {

// False when the picture could not be written.
inline bool savePicture(QWidget& widget, const QString& folder, const QString& name) {
  QDir place(QDir::current().filePath(folder));
  place.mkpath(".");
  return widget.grab().toImage().save(place.filePath(name + ".png"));
}

}  // namespace quorvel::testing
