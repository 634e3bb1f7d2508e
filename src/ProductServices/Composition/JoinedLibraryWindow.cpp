/*
 * Ties the markup following to the window's lifetime: start() spawns one loop, and stop() or
 * destruction cancels it.
 */
#include "ProductServices/Composition/JoinedLibraryWindow.h"

#include <utility>

#include "ProductServices/Composition/LibraryMarkupFollowUp.h"

namespace quorvel {

JoinedLibraryWindow::JoinedLibraryWindow(Executor& main, std::shared_ptr<LibraryWindowModel> model,
                                         std::shared_ptr<LibraryThumbnailCache> thumbnails,
                                         std::shared_ptr<AsyncStream<MarkupStoreChange>> changes)
    : main_(main), model_(std::move(model)), thumbnails_(std::move(thumbnails)), changes_(std::move(changes)) {}

JoinedLibraryWindow::~JoinedLibraryWindow() {
  if (following_) following_->cancel();
}

void JoinedLibraryWindow::start() {
  model_->start();
  // The model is started at each call, but a set handle prevents a second loop. Only stop() clears
  // the handle, even if the loop has already ended by itself.
  if (following_) return;
  following_ = spawn(main_, followMarkupChanges(changes_, model_, thumbnails_));
}

void JoinedLibraryWindow::stop() {
  model_->stop();
  if (following_) following_->cancel();
  following_.reset();
}

}  // namespace quorvel
