#include "ProductUI/Widgets/Library/PlayerSource.h"

#include <QMediaPlayer>
#include <QUrl>

namespace quorvel {

std::unique_ptr<QFile> setPlayerSource(QMediaPlayer& player, const std::filesystem::path& file) {
  const QString path = QString::fromStdString(file.string());
  auto opened = std::make_unique<QFile>(path);
  if (opened->open(QIODevice::ReadOnly)) {
    player.setSourceDevice(opened.get(), QUrl::fromLocalFile(path));
  } else {
    player.setSource(QUrl::fromLocalFile(path));
  }
  return opened;
}

}  // namespace quorvel
