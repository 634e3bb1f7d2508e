#include "ProductServices/Shots/LiveShotsFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

std::filesystem::path LiveShotsFolder::shotsFolder() const {
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (pictures.isEmpty()) pictures = QDir::homePath() + QStringLiteral("/Pictures");
  return std::filesystem::path(pictures.toStdString()) / identity_.libraryFolderName();
}

}  // namespace quorvel
