#pragma once
// The application's main executor: jobs run on the thread of the Qt event loop, one per event, in the
// order they were enqueued. Made after the QCoreApplication and destroyed on the main thread before it;
// jobs still queued then are dropped, and so are jobs enqueued from then on (dropping a job may
// enqueue another). isCurrent() is true for all code on the main thread.
#include <memory>
#include <mutex>

#include "QuorvelCore/Concurrency/Executor.h"

class QObject;

namespace quorvel {

class MainExecutor final : public Executor {
 public:
  MainExecutor();
  ~MainExecutor() override;

  // Drops what is queued and everything enqueued from now on, while the object stays valid: for an
  // application that ends with threads still running, which may enqueue until the process is gone.
  void close();

  void enqueue(Job job) override;
  bool isCurrent() const override;

 private:
  std::unique_ptr<QObject> receiver_;
  std::mutex mutex_;
  bool closed_ = false;
};

}  // namespace quorvel
