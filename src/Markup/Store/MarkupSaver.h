#pragma once
// Saves the markup document of one open picture while it is edited. Each request gets a number; only
// the newest is written, so a request still waiting when a newer one was handed out is answered
// `superseded` without touching the store. Background writes run one at a time on the saver's own
// serial executor; saveNow() writes on the calling thread under the same write lock, so writes never
// overlap. Lock order: `writing` first, then `numbers` or `itemID`, each held only for one read or
// update.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Store/MarkupSaveOutcome.h"
#include "Markup/Store/MarkupStoring.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class MarkupSaver {
 public:
  struct Request {
    MarkupDocument document;
    // 1 for the saver's first request.
    std::int64_t number = 0;

    bool operator==(const Request&) const = default;
  };

  // `itemID` is none for a picture the library does not know yet; the first save that files the
  // document under an identifier makes the saver pass it to every later save.
  MarkupSaver(std::shared_ptr<MarkupStoring> store, std::filesystem::path picture, std::optional<Uuid> itemID,
              const ProductIdentity& identity);

  // A numbered copy of the document; never waits for a write.
  Request submit(const MarkupDocument& document);
  // Performs the request on the saver's executor and resumes the caller on its own. The caller must
  // keep the saver alive until the task ends.
  Task<MarkupSaveOutcome> write(Request request);
  // Submits the document and performs it at once on the calling thread, waiting for a write in
  // progress first; every request still waiting is then superseded by it.
  MarkupSaveOutcome saveNow(const MarkupDocument& document);

  const SerialExecutor& queue() const { return queue_; }

 private:
  struct Numbers {
    std::int64_t requested = 0;
    std::int64_t written = 0;
  };

  MarkupSaveOutcome perform(const Request& request);

  std::shared_ptr<MarkupStoring> store_;
  std::filesystem::path picture_;
  std::mutex numbersLock_;
  Numbers numbers_;
  std::mutex itemIDLock_;
  std::optional<Uuid> itemID_;
  std::mutex writing_;
  // Last, so that it is destroyed first and finishes its jobs while the rest is still there.
  SerialExecutor queue_;
};

}  // namespace quorvel
