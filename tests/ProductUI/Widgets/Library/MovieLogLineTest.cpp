/*
 * Runs pairs of level and text through movieLogLine and checks what level and text come out, or
 * that nothing does. The outcome depends on the wording as well as on the incoming level.
 */
#include "ProductUI/Widgets/Library/MovieLogLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

using spdlog::level::level_enum;

TEST(MovieLogLineTest, NotesOfTheMachineGoBelowWarningEmptyLinesNowhereTheRestAsTheyCame) {
  struct Case {
    level_enum level;
    std::string text;
    // Empty when the line is to be dropped; loggedText is then never compared.
    std::optional<level_enum> logged;
    std::string loggedText;
  };
  // The underrun text caps the level at info rather than setting it: warn and err come down to
  // info, debug stays debug. The line end goes, but leading spaces stay.
  const Case cases[] = {
      {level_enum::warn, "Audio device underrun detected.\n", level_enum::info, "Audio device underrun detected."},
      {level_enum::err, "Audio device underrun detected.", level_enum::info, "Audio device underrun detected."},
      {level_enum::debug, "Audio device underrun detected.", level_enum::debug, "Audio device underrun detected."},
      {level_enum::warn, "\n", std::nullopt, ""},
      {level_enum::warn, "", std::nullopt, ""},
      {level_enum::warn, "    \r\n", std::nullopt, ""},
      {level_enum::warn, "           **** Audio/Video desynchronisation detected! ****\n", level_enum::warn,
       "           **** Audio/Video desynchronisation detected! ****"},
      {level_enum::err, "Error decoding a picture.\n", level_enum::err, "Error decoding a picture."},
      {level_enum::info, "AO: [null] 44100Hz mono 1ch s16\n", level_enum::info, "AO: [null] 44100Hz mono 1ch s16"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    const std::optional<MovieLogLine> line = movieLogLine(row.level, row.text);
    ASSERT_EQ(line.has_value(), row.logged.has_value());
    if (!line) continue;
    EXPECT_EQ(line->level, *row.logged);
    EXPECT_EQ(line->text, row.loggedText);
  }
}

}  // namespace
}  // namespace quorvel
