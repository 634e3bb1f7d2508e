#include "ProductServices/Panels/DialogFolder.h"

#include <fcntl.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace quorvel {
namespace {

QByteArray bytesOf(const std::filesystem::path& path) { return QByteArray::fromStdString(path.native()); }

bool qtHoldsName(const std::filesystem::path& path) {
  return QFile::encodeName(QFile::decodeName(bytesOf(path))) == bytesOf(path);
}

}  // namespace

DialogFolder::DialogFolder(std::filesystem::path folder)
    : folder_(std::move(folder)), text_(QFile::decodeName(bytesOf(folder_))) {
  if (qtHoldsName(folder_)) return;
  FileDescriptor opened(::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const QString link = QStringLiteral("/proc/self/fd/%1").arg(opened.get());
  if (opened.isOpen() && QFileInfo(link).isDir()) {
    descriptor_ = std::move(opened);
    text_ = link;
  } else {
    text_ = lastingText();
  }
}

QString DialogFolder::lastingText() const {
  std::filesystem::path shown = folder_;
  while (!qtHoldsName(shown)) shown = shown.parent_path();
  return QFile::decodeName(bytesOf(shown));
}

bool DialogFolder::isUnderLink(const QString& path) const {
  return isLink() && (path == text_ || path.startsWith(text_ + u'/'));
}

std::filesystem::path DialogFolder::pathOf(const QString& chosen) const {
  if (!isUnderLink(chosen)) return QFile::encodeName(chosen).toStdString();
  if (chosen == text_) return folder_;
  return folder_ / QFile::encodeName(chosen.mid(text_.size() + 1)).toStdString();
}

}  // namespace quorvel
