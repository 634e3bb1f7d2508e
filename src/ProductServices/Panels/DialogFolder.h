#pragma once
// Qt names files by Unicode text, so its file dialog cannot be given a folder whose name is not UTF-8:
// handed the name with its odd bytes replaced, the dialog opens in the working folder instead, and what it
// answers lies there. Such a folder reaches the dialog as the link the kernel keeps under /proc for a
// descriptor of it, and a file the dialog names under that link is turned back into the folder's bytes.
// Where that link cannot be had, the dialog opens in the nearest folder above whose name Qt holds.
// The link belongs to the one dialog that asked for it: it names another file once that dialog is gone,
// so no other dialog starts in it and Qt never keeps it. Qt's main thread only.
#include <QString>

#include <filesystem>

#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {

class DialogFolder {
 public:
  explicit DialogFolder(std::filesystem::path folder);
  ~DialogFolder();
  DialogFolder(const DialogFolder&) = delete;
  DialogFolder& operator=(const DialogFolder&) = delete;

  // The folder as the dialog is given it: its name, or the link.
  const QString& text() const { return text_; }
  // The file a path answered by the dialog names, by its bytes.
  std::filesystem::path pathOf(const QString& chosen) const;

  // Whether a folder a dialog shows or Qt remembers is a link to a descriptor, or the kernel's folder of them.
  static bool isLinkText(const QString& folder);
  // Where a dialog may stand instead of `folder`: `folder` itself unless it is a link; for the link of an
  // open dialog, the nearest folder above the linked one whose name Qt holds; for any other, the working folder.
  static QString outsideLinks(const QString& folder);

 private:
  bool isLink() const { return descriptor_.isOpen(); }
  bool isUnderLink(const QString& path) const;
  QString lastingText() const;

  std::filesystem::path folder_;
  FileDescriptor descriptor_;
  QString text_;
};

}  // namespace quorvel
