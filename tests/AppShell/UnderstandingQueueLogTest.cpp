/*
 * Passes sample events of the understanding queue to LibraryRuntime::log and checks the record
 * each one leaves: category, level and full wording. The cases stand in one table, and a loop runs
 * them one by one, each with a log capture of its own, so a line from one case cannot count for
 * another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

using Event = UnderstandingQueueEvent;
using Kind = UnderstandingJobKind;

TEST(UnderstandingQueueLogTest, EveryEventWritesItsOneLineAtItsLevel) {
  struct Case {
    Event event;
    spdlog::level::level_enum level;
    const char* line;
  };
  // The level can depend on an event's values, not just its type. Recovered is info with 0 given
  // up but err with 1; Failed is err for a real failure, while a cancelled job is info if it is
  // retried at the next start and warn if not. The time 1.005 reads 1.00 because the nearest
  // double lies just below 1.005.
  const std::vector<Case> cases{
      {{Event::Recovered{0, 0, 0, 0}},
       spdlog::level::info,
       "understanding queue resumed: 0 queued, 0 waiting, 0 already stored, 0 given up"},
      {{Event::Recovered{3, 1, 2, 1}},
       spdlog::level::err,
       "understanding queue resumed: 3 queued, 1 waiting, 2 already stored, 1 given up"},
      {{Event::Started{Kind::shotText}}, spdlog::level::debug, "understanding queue: shotText started"},
      {{Event::Finished{Kind::transcript, 1.005}},
       spdlog::level::debug,
       "understanding queue: transcript stored after 1.00 s"},
      {{Event::Waiting{Kind::transcript, TranscriptionUnavailable::assetNotInstalled}},
       spdlog::level::info,
       "understanding queue: transcript waits, assetNotInstalled"},
      {{Event::Failed{Kind::seriesText, UnderstandingError::failed(5), false}},
       spdlog::level::err,
       "understanding queue: seriesText failed, failed(code: 5), retried at the next start: false"},
      {{Event::Failed{Kind::shotText, UnderstandingError::cancelled(), true}},
       spdlog::level::info,
       "understanding queue: shotText stopped, retried at the next start: true"},
      {{Event::Failed{Kind::shotText, UnderstandingError::cancelled(), false}},
       spdlog::level::warn,
       "understanding queue: shotText stopped, retried at the next start: false"},
      {{Event::Cancelled{Kind::screenText}}, spdlog::level::debug, "understanding queue: screenText cancelled"},
      {{Event::Interrupted{Kind::screenText}}, spdlog::level::debug, "understanding queue: screenText put back"},
      {{Event::Paused{UnderstandingPauseReason::lowPowerMode}},
       spdlog::level::info,
       "understanding queue waits: lowPowerMode"},
      {{Event::Paused{UnderstandingPauseReason::recording}},
       spdlog::level::info,
       "understanding queue waits: recording"},
      {{Event::Resumed{UnderstandingPauseReason::lowPowerMode}},
       spdlog::level::info,
       "understanding queue goes on: lowPowerMode is over"},
      {{Event::JournalUnreadable{}},
       spdlog::level::err,
       "understanding queue: the journal could not be read and was set aside"},
      {{Event::JournalNotWritten{}},
       spdlog::level::err,
       "understanding queue: a change could not be written to the journal"},
  };
  for (const Case& each : cases) {
    // Has to exist before the event is logged.
    const QuorvelCore::LogCapture log;
    LibraryRuntime::log(each.event);
    // ElementsAre with one record fails on a missing line as well as on an extra one.
    EXPECT_THAT(log.records(),
                ::testing::ElementsAre(QuorvelCore::LogCapture::Record{"ProductServices", each.level, each.line}));
  }
}

}  // namespace
}  // namespace quorvel
