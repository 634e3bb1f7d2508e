#pragma once
// Qt names files by Unicode text, so its file dialog cannot be given a folder whose name is not UTF-8:
// handed the name with its odd bytes replaced, the dialog opens in the working folder instead, and what it
// answers lies there. Such a folder reaches the dialog as the link the kernel keeps under /proc for a
// descriptor of it, and a file the dialog names under that link is turned back into the folder's bytes.
// Where that link cannot be had, the dialog opens in the nearest folder above whose name Qt holds.
#include <QString>

#include <filesystem>

#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {

class DialogFolder {
 public:
  explicit DialogFolder(std::filesystem::path folder);

  // The folder as the dialog is given it: its name, or the link.
  const QString& text() const { return text_; }
  // Whether the dialog is given the link, which names another file once this is gone.
  bool isLink() const { return descriptor_.isOpen(); }
  // What the dialog may remember after the link is gone: the nearest folder above whose name Qt holds.
  QString lastingText() const;
  bool isUnderLink(const QString& path) const;
  // The file a path answered by the dialog names, by its bytes.
  std::filesystem::path pathOf(const QString& chosen) const;

 private:
  std::filesystem::path folder_;
  FileDescriptor descriptor_;
  QString text_;
};

}  // namespace quorvel
