#include "ProductUI/Widgets/Library/PlayerSource.h"

#include <QByteArray>
#include <QMediaPlayer>
#include <QUrl>

#include "QuorvelCore/Files/NativeFilePath.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel {

std::unique_ptr<QFile> openPlayerSource(const std::filesystem::path& file) {
  Expected<FileDescriptor, PosixError> descriptor = UntrustedFile::open(file);
  if (!descriptor) return nullptr;
  auto opened = std::make_unique<QFile>();
  if (!opened->open(descriptor->get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return nullptr;
  descriptor->release();
  return opened;
}

void setPlayerSource(QMediaPlayer& player, QFile& opened, const std::filesystem::path& file) {
  // The URL names the movie for the player's format guess; the player reads the opened file.
  player.setSourceDevice(&opened, QUrl::fromEncoded(QByteArray::fromStdString(fileUrlOf(file))));
}

}  // namespace quorvel
