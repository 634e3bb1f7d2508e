/*
 * Numbers the save requests for one picture and writes only the newest. write() and saveNow()
 * differ in the thread they use, but both hold the write lock around perform(), which decides
 * there whether the request still counts.
 */
#include "Markup/Store/MarkupSaver.h"

#include <utility>

#include "Markup/MarkupModule.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

MarkupSaver::MarkupSaver(std::shared_ptr<MarkupStoring> store, std::filesystem::path picture,
                         std::optional<Uuid> itemID, const ProductIdentity& identity)
    : store_(std::move(store)),
      picture_(std::move(picture)),
      itemID_(itemID),
      queue_(identity.label("markup.save"), Priority::userInitiated) {}

MarkupSaver::Request MarkupSaver::submit(const MarkupDocument& document) {
  std::lock_guard lock(numbersLock_);
  return {document, ++numbers_.requested};
}

Task<MarkupSaveOutcome> MarkupSaver::write(Request request) {
  auto job = [this, request = std::move(request)] {
    std::lock_guard lock(writing_);
    return perform(request);
  };
  co_return co_await runOn(queue_, std::move(job));
}

MarkupSaveOutcome MarkupSaver::saveNow(const MarkupDocument& document) {
  // Numbered before waiting for the lock, so that requests queued behind the running write are
  // already outdated when their turn comes.
  const Request request = submit(document);
  std::lock_guard lock(writing_);
  return perform(request);
}

MarkupSaveOutcome MarkupSaver::perform(const Request& request) {
  {
    std::lock_guard lock(numbersLock_);
    // With 5 handed out, request 4 stops here. Request 5 stops too once it was written, but can be
    // tried again after a failure, which leaves `written` unchanged.
    if (request.number < numbers_.requested || numbers_.written >= request.number) {
      return MarkupSaveOutcome::superseded();
    }
  }
  std::optional<Uuid> identity;
  {
    std::lock_guard lock(itemIDLock_);
    identity = itemID_;
  }
  // Neither short lock is held during the store call, so submit() does not wait for the disk.
  const auto stored = store_->save(request.document, picture_, identity);
  if (!stored) {
    QuorvelCore::logger(MarkupModule::logCategory)
        ->error("a markup document was not stored: reason {}", stored.error().logCode());
    return MarkupSaveOutcome::failed(stored.error());
  }
  if (!identity && *stored) {
    std::lock_guard lock(itemIDLock_);
    if (!itemID_) itemID_ = *stored;
  }
  {
    std::lock_guard lock(numbersLock_);
    numbers_.written = request.number;
  }
  return MarkupSaveOutcome::saved();
}

}  // namespace quorvel
