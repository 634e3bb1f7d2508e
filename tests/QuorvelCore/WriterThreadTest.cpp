/*
 * Checks how a writer thread names itself and what it reports about its scheduling. The report is
 * made on the thread being described, so each test brings it back through a promise, a join or a
 * synchronous executor call before comparing. The class in it comes from what was recorded for
 * that thread.
 */
#include "QuorvelCore/Files/WriterThread.h"

#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace quorvel {
namespace {

TEST(WriterThread, NamesDeriveFromTheIdentity) {
  EXPECT_EQ(WriterThread::name(), ProductIdentity::current().bundleID + ".capture.writer");
  EXPECT_EQ(WriterThread::kernelName(), "quorvel-writer");
}

TEST(WriterThread, AStartedThreadReportsItsKernelNameAndTheHighestClass) {
  std::promise<WriterThread::Identity> reported;
  WriterThread::start(WriterThread::defaultNiceLevel,
                      [&reported](const WriterThread::Identity& identity) { reported.set_value(identity); });
  // get() blocks until the callback has set the value, so nothing is compared before the new
  // thread has reported.
  EXPECT_EQ(reported.get_future().get(),
            (WriterThread::Identity{"quorvel-writer", "userInteractive", 0, 0, -11, std::nullopt}));
}

TEST(WriterThread, SettingUpAnyThreadRenamesItAndRecordsTheRequestOnly) {
  WriterThread::Identity identity;
  std::thread([&identity] {
    // The class recorded here comes back unchanged as "background", while the -11 passed next
    // shows up merely as the requested level.
    recordCurrentThreadPriority(Priority::background);
    identity = WriterThread::setUpCurrentThread(-11);
  }).join();
  EXPECT_EQ(identity, (WriterThread::Identity{"quorvel-writer", "background", 0, 0, -11, std::nullopt}));
}

TEST(WriterThread, AnExecutorsThreadReportsTheClassItRunsAt) {
  SerialExecutor executor("writer-test", Priority::utility);
  EXPECT_EQ(executor.sync([] { return WriterThread::setUpCurrentThread(0).scheduling; }), "utility");
}

TEST(WriterThread, ClassNames) {
  // The value -1 has its own name, whereas 21 lies between two named values and is reported as
  // unknown instead of being matched to a neighbour.
  const std::vector<std::pair<int, std::string>> names{{9, "background"},       {17, "utility"}, {25, "userInitiated"},
                                                       {33, "userInteractive"}, {-1, "default"}, {21, "unknown"}};
  for (const auto& [raw, name] : names) EXPECT_EQ(WriterThread::schedulingName(raw), name) << raw;
}

}  // namespace
}  // namespace quorvel
