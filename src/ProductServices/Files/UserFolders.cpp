/*
 * Looks up standard folders through Qt and returns their paths without creating them.
 */
#include "ProductServices/Files/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel::UserFolders {

namespace {

std::filesystem::path standardFolder(QStandardPaths::StandardLocation location, const char* inHome) {
  QString folder = QStandardPaths::writableLocation(location);
  // Qt answers an empty string when it cannot determine a location; with the home folder /home/u,
  // "Videos" then gives /home/u/Videos.
  if (folder.isEmpty()) folder = QDir::homePath() + QLatin1Char('/') + QLatin1String(inHome);
  return std::filesystem::path(folder.toStdString());
}

}  // namespace

std::filesystem::path pictures() { return standardFolder(QStandardPaths::PicturesLocation, "Pictures"); }

std::filesystem::path movies() { return standardFolder(QStandardPaths::MoviesLocation, "Videos"); }

// The fallback is a relative path of two parts, joined below the home folder.
std::filesystem::path applicationSupport(const ProductIdentity& identity) {
  return standardFolder(QStandardPaths::GenericDataLocation, ".local/share") / identity.applicationSupportFolderName();
}

}  // namespace quorvel::UserFolders
