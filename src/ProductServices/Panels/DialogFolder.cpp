/*
 * Translates between a folder's bytes and the text a Qt dialog can hold. The constructor picks
 * that text: the plain name if it survives decoding and encoding, else a descriptor link, else a
 * folder further up. Objects showing a link stay in a shared list until they are destroyed, and
 * outsideLinks() searches it to trace a link back to its folder.
 */
#include "ProductServices/Panels/DialogFolder.h"

#include <fcntl.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

const QString descriptorLinks = QStringLiteral("/proc/self/fd");

// The folders that open dialogs show through their links.
std::vector<const DialogFolder*>& linkedDialogFolders() {
  static std::vector<const DialogFolder*> folders;
  return folders;
}

QByteArray bytesOf(const std::filesystem::path& path) { return QByteArray::fromStdString(path.native()); }

bool qtHoldsName(const std::filesystem::path& path) {
  return QFile::encodeName(QFile::decodeName(bytesOf(path))) == bytesOf(path);
}

// The added slash keeps "/proc/self/fd/1" from claiming "/proc/self/fd/12".
bool liesWithin(const QString& path, const QString& folder) { return path == folder || path.startsWith(folder + u'/'); }

}  // namespace

DialogFolder::DialogFolder(std::filesystem::path folder)
    : folder_(std::move(folder)), text_(QFile::decodeName(bytesOf(folder_))) {
  if (qtHoldsName(folder_)) return;
  // O_PATH needs no read permission on the folder itself.
  FileDescriptor opened(::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const QString link = QStringLiteral("%1/%2").arg(descriptorLinks).arg(opened.get());
  if (opened.isOpen() && QFileInfo(link).isDir()) {
    descriptor_ = std::move(opened);
    text_ = link;
    // The list holds bare pointers, so the destructor must take this one out again.
    linkedDialogFolders().push_back(this);
  } else {
    text_ = lastingText();
  }
}

DialogFolder::~DialogFolder() { std::erase(linkedDialogFolders(), this); }

QString DialogFolder::lastingText() const {
  // Ends at the latest at "/" or an empty path, which both survive the round trip.
  std::filesystem::path shown = folder_;
  while (!qtHoldsName(shown)) shown = shown.parent_path();
  return QFile::decodeName(bytesOf(shown));
}

bool DialogFolder::isUnderLink(const QString& path) const { return isLink() && liesWithin(path, text_); }

std::filesystem::path DialogFolder::pathOf(const QString& chosen) const {
  if (!isUnderLink(chosen)) return QFile::encodeName(chosen).toStdString();
  if (chosen == text_) return folder_;
  // Skips the link and its slash: "/proc/self/fd/7/a.mp4" under link 7 leaves "a.mp4", joined to
  // the folder's real bytes.
  return folder_ / QFile::encodeName(chosen.mid(text_.size() + 1)).toStdString();
}

bool DialogFolder::isLinkText(const QString& folder) { return liesWithin(folder, descriptorLinks); }

QString DialogFolder::outsideLinks(const QString& folder) {
  if (!isLinkText(folder)) return folder;
  const std::vector<const DialogFolder*>& linked = linkedDialogFolders();
  const auto owner = std::ranges::find_if(
      linked, [&folder](const DialogFolder* linkedFolder) { return linkedFolder->isUnderLink(folder); });
  return owner != linked.end() ? (*owner)->lastingText() : QDir::currentPath();
}

}  // namespace quorvel
