#include "QuorvelCore/Concurrency/MainExecutor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <cassert>
#include <utility>

namespace quorvel {
namespace {

QEvent::Type jobEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class JobEvent final : public QEvent {
 public:
  explicit JobEvent(Job job) : QEvent(jobEventType()), job(std::move(job)) {}
  Job job;
};

// Lives on the main thread and runs the jobs that arrive as its events.
class JobReceiver final : public QObject {
 public:
  explicit JobReceiver(const Executor& executor) : executor_(executor) {}

  bool event(QEvent* event) override {
    if (event->type() != jobEventType()) {
      return QObject::event(event);
    }
    detail::runJob(&executor_, static_cast<JobEvent*>(event)->job);
    return true;
  }

 private:
  const Executor& executor_;
};

}  // namespace

MainExecutor::MainExecutor() : receiver_(std::make_unique<JobReceiver>(*this)) {
  assert(QCoreApplication::instance() && "the main executor needs the application object");
  receiver_->moveToThread(QCoreApplication::instance()->thread());
}

// Closed before anything queued goes: a job dropped here may enqueue another, which must then be
// dropped too instead of reaching Qt as an event for a receiver that is about to be freed.
MainExecutor::~MainExecutor() { close(); }

void MainExecutor::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  QCoreApplication::removePostedEvents(receiver_.get(), jobEventType());
}

void MainExecutor::enqueue(Job job) {
  std::unique_lock lock(mutex_);
  if (closed_) {
    // Dropped after the lock is released: its captures may enqueue again.
    lock.unlock();
    job = nullptr;
    return;
  }
  QCoreApplication::postEvent(receiver_.get(), new JobEvent(std::move(job)));
}

bool MainExecutor::isCurrent() const { return QThread::currentThread() == receiver_->thread(); }

}  // namespace quorvel
