// The system log's lines for the understanding queue's events: what a person may want to see in the
// journal at info, the course of single jobs at debug.
#include <spdlog/spdlog.h>

#include <string>
#include <type_traits>
#include <variant>

#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Product/Logging.h"
#include "UnderstandingLive/UnderstandingErrorLogForm.h"

namespace quorvel {

// The event holds a variant. std::visit instantiates the generic lambda once per alternative, and
// the if constexpr chain keeps only the branch that fits, so a branch may read fields that the
// other alternatives lack.
void LibraryRuntime::log(const UnderstandingQueueEvent& event) {
  const auto logger = QuorvelCore::logger(ProductServicesModule::logCategory);
  std::visit(
      [&logger](const auto& what) {
        using What = std::decay_t<decltype(what)>;
        if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Recovered>) {
          // Gives, for example, "understanding queue resumed: 3 queued, 1 waiting, 5 already
          // stored, 0 given up".
          const std::string text = "understanding queue resumed: " + std::to_string(what.queued) + " queued, " +
                                   std::to_string(what.waiting) + " waiting, " + std::to_string(what.alreadyStored) +
                                   " already stored, " + std::to_string(what.givenUp) + " given up";
          // A single job given up raises the line from info to error. The finished text goes in as
          // an argument of "{}", so it is not parsed as a format string.
          logger->log(what.givenUp < 1 ? spdlog::level::info : spdlog::level::err, "{}", text);
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Started>) {
          logger->debug("understanding queue: {} started", toString(what.kind));
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Finished>) {
          // Two decimals: 3.14159 seconds are logged as "3.14 s".
          logger->debug("understanding queue: {} stored after {:.2f} s", toString(what.kind), what.seconds);
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Waiting>) {
          logger->info("understanding queue: {} waits, {}", toString(what.kind),
                       transcriptionUnavailableRawValues.raw(what.reason));
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Failed>) {
          // The cancelled error is told apart by value, and the level then follows willRetry: info
          // when true, warn when false. Other errors are logged as errors whatever willRetry says.
          if (what.error == UnderstandingError::cancelled()) {
            // Stopped with neither a pause nor a request, as a HEIC decoding that met its clock: nothing
            // failed, but a reading given up is worth a warning.
            logger->log(what.willRetry ? spdlog::level::info : spdlog::level::warn,
                        "understanding queue: {} stopped, retried at the next start: {}", toString(what.kind),
                        what.willRetry);
          } else {
            logger->error("understanding queue: {} failed, {}, retried at the next start: {}", toString(what.kind),
                          logForm(what.error), what.willRetry);
          }
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Cancelled>) {
          logger->debug("understanding queue: {} cancelled", toString(what.kind));
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Interrupted>) {
          logger->debug("understanding queue: {} put back", toString(what.kind));
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Paused>) {
          // This line and the one for Resumed name a reason rather than a job's kind.
          logger->info("understanding queue waits: {}", toString(what.reason));
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::Resumed>) {
          logger->info("understanding queue goes on: {} is over", toString(what.reason));
        } else if constexpr (std::is_same_v<What, UnderstandingQueueEvent::JournalUnreadable>) {
          logger->error("understanding queue: the journal could not be read and was set aside");
        } else {
          // The last branch takes whatever alternative is left. One added to the variant without a
          // branch of its own would land here and stop the build, instead of being logged as a
          // failed journal write.
          static_assert(std::is_same_v<What, UnderstandingQueueEvent::JournalNotWritten>);
          logger->error("understanding queue: a change could not be written to the journal");
        }
      },
      event.what);
}

}  // namespace quorvel
