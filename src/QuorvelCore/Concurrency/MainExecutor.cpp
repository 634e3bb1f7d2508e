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

MainExecutor::~MainExecutor() = default;

void MainExecutor::enqueue(Job job) { QCoreApplication::postEvent(receiver_.get(), new JobEvent(std::move(job))); }

bool MainExecutor::isCurrent() const { return QThread::currentThread() == receiver_->thread(); }

}  // namespace quorvel
