/*
 * Joins root, subfolder and file name into one path and returns the file's bytes, or nothing when
 * it can't be opened or read.
 */
#include "ProductUI/Widgets/Help/BundledResources.h"

#include <QDir>
#include <QFile>

namespace quorvel {

BundledResources::BundledResources() : BundledResources(QStringLiteral(":/")) {}

BundledResources::BundledResources(QString root) : root_(std::move(root)) {}

std::optional<std::string> BundledResources::contents(std::string_view subfolder, std::string_view baseName,
                                                      std::string_view extension) const {
  QString name = QString::fromUtf8(baseName.data(), static_cast<qsizetype>(baseName.size()));
  if (!extension.empty()) name += '.' + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
  const QDir folder(QDir(root_).filePath(QString::fromUtf8(subfolder.data(), static_cast<qsizetype>(subfolder.size()))));
  QFile file(folder.filePath(name));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // readAll has no way to report a failure, so a broken read is caught here; an empty file gives
  // an empty string, not nullopt.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

}  // namespace quorvel
