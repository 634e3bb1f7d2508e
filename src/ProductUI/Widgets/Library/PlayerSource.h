#pragma once
// Hands a movie file to a Qt player as an opened file rather than by its URL: Qt's FFmpeg backend
// cannot open a file by a URL whose path has characters outside ASCII, as every window recording's
// name does, and Qt's own file names are Unicode text, which cannot name a file whose name is not UTF-8.
// The file is opened by its bytes, as every other reading of a library file is: a link is not followed
// and only a regular file is taken. A file refused there is a movie that cannot play; it is never handed
// to the player by its path instead, where Qt would follow the link, or wait for a FIFO's writer on the
// main thread.
#include <QFile>

#include <filesystem>
#include <memory>

class QMediaPlayer;

namespace quorvel {

// The movie opened for a player; none when it cannot be opened safely (a link, a FIFO, a device, a
// missing file).
std::unique_ptr<QFile> openPlayerSource(const std::filesystem::path& file);

// Hands the opened movie to the player, which reads it: the file must outlive its use there.
void setPlayerSource(QMediaPlayer& player, QFile& opened, const std::filesystem::path& file);

}  // namespace quorvel
