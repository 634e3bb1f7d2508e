/*
 * Checks that each category has one shared logger and that LogCapture records what is logged
 * through it. A capture has to exist before the lines it should hold; afterwards a test asks for
 * the messages of one category or for the records of them all.
 */
#include "QuorvelCore/Product/Logging.h"

#include <gtest/gtest.h>

namespace quorvel::QuorvelCore {
namespace {

TEST(Logging, OneLoggerPerCategoryAndMessagesKeepTheirCategory) {
  EXPECT_EQ(logger("CaptureBar"), logger("CaptureBar"));
  EXPECT_NE(logger("CaptureBar"), logger("library"));

  LogCapture capture;
  logger("library")->info("placed: {}", 3);
  logger("CaptureBar")->warn("a shortcut was refused: status {}", -9878);

  EXPECT_EQ(capture.messages("library"), std::vector<std::string>{"placed: 3"});
  // The records span both categories in the order of logging, so the warning comes second.
  ASSERT_EQ(capture.records().size(), 2u);
  EXPECT_EQ(capture.records()[1],
            (LogCapture::Record{"CaptureBar", spdlog::level::warn, "a shortcut was refused: status -9878"}));
}

TEST(Logging, ACaptureSeesOnlyWhatWasLoggedWhileItLived) {
  logger("App")->info("before");
  LogCapture capture;
  logger("App")->info("during");
  EXPECT_EQ(capture.messages("App"), std::vector<std::string>{"during"});
}

}  // namespace
}  // namespace quorvel::QuorvelCore
