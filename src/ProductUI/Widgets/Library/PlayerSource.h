#pragma once
// Hands a movie file to a Qt player as an opened file rather than by its URL: Qt's FFmpeg backend
// cannot open a file by a URL whose path has characters outside ASCII, as every window recording's
// name does, and Qt's own file names are Unicode text, which cannot name a file whose name is not UTF-8.
// The file is opened by its bytes, as every other reading of a library file is.
#include <QFile>

#include <filesystem>
#include <memory>

class QMediaPlayer;

namespace quorvel {

// The opened file, which the player reads and which must outlive its use there; a file that cannot be
// opened is handed over by its URL, and the player reports it.
std::unique_ptr<QFile> setPlayerSource(QMediaPlayer& player, const std::filesystem::path& file);

}  // namespace quorvel
