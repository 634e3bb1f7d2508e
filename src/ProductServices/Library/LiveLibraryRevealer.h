#pragma once
// Shows library files selected in the desktop's file manager: asked over the session bus
// (org.freedesktop.FileManager1.ShowItems, the files as file URIs, never through a shell), on a pool
// thread because a file manager may first have to be started. When none answers, the first file's
// folder is opened instead; when that fails too, the caller's `failed` is told.
#include <filesystem>
#include <functional>
#include <vector>

#include "ProductUI/Models/Library/LibraryFileRevealing.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class LiveLibraryRevealer final : public LibraryFileRevealing {
 public:
  // True when something took the folder to open it.
  using FolderOpening = std::function<bool(const std::filesystem::path& folder)>;

  // `openFolder` runs on `main`.
  LiveLibraryRevealer(Executor& main, FolderOpening openFolder);

  // Opens a folder in the desktop's default application for folders; false when the desktop has no
  // launcher for it. Qt's main thread only.
  static bool openWithDesktop(const std::filesystem::path& folder);

  void revealInFileViewer(const std::vector<std::filesystem::path>& files, std::function<void()> failed) override;

 private:
  Executor& main_;
  FolderOpening openFolder_;
};

}  // namespace quorvel
