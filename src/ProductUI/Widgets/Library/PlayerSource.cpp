#include "ProductUI/Widgets/Library/PlayerSource.h"

#include <QByteArray>
#include <QMediaPlayer>
#include <QUrl>

#include "QuorvelCore/Files/NativeFilePath.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel {

std::unique_ptr<QFile> setPlayerSource(QMediaPlayer& player, const std::filesystem::path& file) {
  const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(fileUrlOf(file)));
  auto opened = std::make_unique<QFile>();
  Expected<FileDescriptor, PosixError> descriptor = UntrustedFile::open(file);
  if (descriptor && opened->open(descriptor->get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    descriptor->release();
    player.setSourceDevice(opened.get(), url);
  } else {
    player.setSource(url);
  }
  return opened;
}

}  // namespace quorvel
