/*
 * Checks how a parsed template turns track metadata and a context into path components, of which
 * the last carries the extension. The render helper holds the shared path: parse the pattern,
 * render it, and hand back the names, with a failed expectation at whichever step goes wrong.
 * Tests start from context(), whose defaults fill in for missing fields, and change their own copy
 * when they need a source, a time or a zone. Refused extensions are tried on the standard template
 * directly, because there the error itself is compared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Library/FileNameTemplate.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// Leaves the recording time and the source empty, so a test that needs either must set it on its
// copy.
TemplateContext context() {
  return TemplateContext{
      .recordedAt = std::nullopt,
      .timeZone = "UTC",
      .source = std::nullopt,
      .unknownArtist = "Unknown Artist",
      .unknownAlbum = "Unknown Album",
      .untitled = "Untitled",
      .unknownFolder = "Unknown",
  };
}

// A pattern that fails to parse or render records a failure and yields an empty list, so a
// comparison in the caller fails as well instead of reading an absent value.
Names render(std::string_view pattern, const TrackMetadata& metadata, const TemplateContext& ctx = context(),
             std::string_view extension = "m4a", SanitizationPolicy policy = SanitizationPolicy::portable) {
  const auto parsed = FileNameTemplate::parse(pattern);
  EXPECT_TRUE(parsed.has_value()) << pattern;
  if (!parsed) return {};
  const auto rendered = parsed->render(metadata, ctx, extension, policy);
  EXPECT_TRUE(rendered.has_value()) << pattern << ": " << (rendered ? "" : rendered.error().reason());
  return rendered.value_or(Names{});
}

TEST(FileNameTemplateRender, StandardTemplateTakesDefaultsForMissingFields) {
  EXPECT_EQ(render(FileNameTemplate::defaultPattern, {}), (Names{"Unknown Artist", "Unknown Album", "Untitled.m4a"}));

  // The slash in the artist becomes an underscore rather than starting a new folder, the line
  // break around the title is trimmed, and an album of blanks counts as missing.
  const TrackMetadata track{.title = " Intro\n", .artist = "AC/DC", .album = "   ", .trackNumber = 7};
  EXPECT_EQ(render(FileNameTemplate::defaultPattern, track), (Names{"AC_DC", "Unknown Album", "07 Intro.m4a"}));

  // An album artist takes the place of the track artist in the first folder.
  TrackMetadata withAlbumArtist = track;
  withAlbumArtist.albumArtist = "Various";
  EXPECT_EQ(render(FileNameTemplate::defaultPattern, withAlbumArtist).front(), "Various");
}

TEST(FileNameTemplateRender, NumbersArePaddedButNeverShortened) {
  // The width is a minimum, so 7 becomes "07" and 123 stays whole. Zero and negative numbers count
  // as missing, and the space after the number goes with them.
  const std::vector<std::pair<std::optional<std::int64_t>, std::string>> cases = {
      {7, "07 Intro.m4a"}, {123, "123 Intro.m4a"}, {0, "Intro.m4a"}, {-3, "Intro.m4a"}, {std::nullopt, "Intro.m4a"}};
  for (const auto& [number, expected] : cases) {
    EXPECT_EQ(render(FileNameTemplate::defaultPattern, {.title = "Intro", .trackNumber = number}).back(), expected);
  }
  EXPECT_EQ(render("{disc:03}-{disc_count}-{track_count:09}", {.trackCount = 12, .discNumber = 2, .discCount = 3}),
            Names{"002-3-000000012.m4a"});
}

TEST(FileNameTemplateRender, YearAndDateFallBackOnEachOther) {
  struct Case {
    TrackMetadata metadata;
    std::string expected;
  };
  // A year is read from the start of the date only when none is given, and a plus sign is accepted
  // there: "+201x" gives 201. Too few digits, a minus sign, a leading line break or a year of zero
  // give no year, while the date text itself is still printed trimmed.
  const std::vector<Case> cases = {
      {{.releaseDate = " 2019-05-01"}, "y2019 d2019-05-01"},
      {{.releaseDate = "\t+201x"}, "y201 d+201x"},
      {{.releaseDate = "19"}, "y d19"},
      {{.releaseDate = "-201"}, "y d-201"},
      {{.releaseDate = "\n2019"}, "y d2019"},
      {{.year = 1987, .releaseDate = "2019-05-01"}, "y1987 d2019-05-01"},
      {{.year = 1987}, "y1987 d1987"},
      {{.year = 0, .releaseDate = "0000"}, "y d0000"},
      {{}, "y d"},
  };
  for (const auto& [metadata, expected] : cases) {
    EXPECT_EQ(render("y{year} d{date}", metadata, context(), ""), Names{expected}) << expected;
  }
  EXPECT_EQ(render("{year:05}", {.year = 987}, context(), ""), Names{"00987"});
}

TEST(FileNameTemplateRender, RecordedDateAndTimeInTheContextsZone) {
  TemplateContext ctx = context();
  // 06:08:09.9 UTC is 07:08:09 in Berlin and 01:08:09 in New York on this winter date. The 900 ms
  // show that the fraction is dropped, since rounding would print 10 seconds.
  ctx.recordedAt = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + 6h + 8min + 9s + 900ms;
  ctx.timeZone = "Europe/Berlin";
  EXPECT_EQ(render("{recorded} {time}", {}, ctx, ""), Names{"2024-03-05 07-08-09"});

  ctx.timeZone = "America/New_York";
  EXPECT_EQ(render("{recorded} {time}", {}, ctx, ""), Names{"2024-03-05 01-08-09"});

  ctx.recordedAt = std::nullopt;
  EXPECT_EQ(render("{recorded|none}{time}", {}, ctx, ""), Names{"none"});
}

TEST(FileNameTemplateRender, UnknownTimeZoneRendersInUtcAndIsLogged) {
  TemplateContext ctx = context();
  // Half an hour before the new year in UTC, so an offset of 30 minutes or more to the east would
  // change the date as well as the time.
  ctx.recordedAt = std::chrono::sys_days{std::chrono::year{2024} / 12 / 31} + 23h + 30min;
  ctx.timeZone = "Mars/Olympus";
  // Must exist before the render call, whose log message it is to catch.
  QuorvelCore::LogCapture capture;
  EXPECT_EQ(render("{recorded} {time}", {}, ctx, ""), Names{"2024-12-31 23-30-00"});
  const auto messages = capture.messages("library");
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.front().find("Mars/Olympus"), std::string::npos);
}

TEST(FileNameTemplateRender, FallbacksSourceAndEmptyComponents) {
  TemplateContext ctx = context();
  ctx.source = "  Radio\t";
  const TrackMetadata track{.title = "Song", .artist = "Band"};
  // A fallback may itself hold a field: the album artist is missing, so the nested artist is used.
  EXPECT_EQ(render("{album_artist|{artist}} - {source}", track, ctx), Names{"Band - Radio.m4a"});
  // A fallback that is empty or blank does not count as text, so the folder takes the context's
  // unknownFolder.
  EXPECT_EQ(render("{genre|}/{genre|  }/{album|x}/{title}", track, ctx),
            (Names{"Unknown", "Unknown", "x", "Song.m4a"}));
  // An empty last component takes the untitled text instead of the folder default, as it names the
  // file.
  EXPECT_EQ(render("{artist}/{genre}", track, ctx), (Names{"Band", "Untitled.m4a"}));
  EXPECT_EQ(render("{source}", track), Names{"Untitled.m4a"});
  // Defaults are sanitised like everything else.
  ctx.unknownFolder = "../..";
  // "../.." becomes ".._.." when the slash is replaced, loses its trailing dots, and has its
  // leading dot replaced: "_._".
  EXPECT_EQ(render("{genre}/{title}", track, ctx), (Names{"_._", "Song.m4a"}));
}

TEST(FileNameTemplateRender, FileNameKeepsItsExtensionWithinTheByteLimit) {
  const auto names = render("{title}", {.title = std::string(400, 'a')});
  ASSERT_EQ(names.size(), 1u);
  // 255 bytes less the four of ".m4a" leave 251 for the title.
  EXPECT_EQ(names.front(), std::string(251, 'a') + ".m4a");
  EXPECT_EQ(render("{title}/{title}", {.title = "CON"}), (Names{"_CON", "_CON.m4a"}));
  EXPECT_EQ(render("{title}", {.title = "a*b"}, context(), "m4a", SanitizationPolicy::lenient), Names{"a*b.m4a"});
}

TEST(FileNameTemplateRender, AcceptsOnlyCleanExtensions) {
  for (const char* extension : {"m4a", ".m4a"}) {
    EXPECT_EQ(render("{title}", {.title = "x"}, context(), extension), Names{"x.m4a"}) << extension;
  }
  for (const char* extension : {"", "."}) {
    EXPECT_EQ(render("{title}", {.title = "x"}, context(), extension), Names{"x"}) << extension;
  }
  EXPECT_EQ(render("{title}", {.title = "x"}, context(), "tar.gz"), Names{"x.tar.gz"});
  EXPECT_EQ(render("{title}", {.title = "x"}, context(), "e\u0301"), Names{"x.\u00E9"});

  const FileNameTemplate& standard = FileNameTemplate::standard();
  // These are refused rather than repaired, unlike titles. One leading dot is allowed but two are
  // not, and 17 characters are one too many, as the 16 accepted below show.
  const std::vector<std::string> refused = {"a b",       "mp4.", "..m4a", "x/y", "m*4", "..", std::string(17, 'a'),
                                            "\u202Em4a", "con "};
  for (const std::string& extension : refused) {
    const auto rendered = standard.render({}, context(), extension, SanitizationPolicy::portable);
    ASSERT_FALSE(rendered.has_value()) << extension;
    // The error carries the extension exactly as it was passed in.
    EXPECT_EQ(rendered.error(), TemplateError::invalidExtension(extension));
  }
  EXPECT_TRUE(standard.render({}, context(), std::string(16, 'a'), SanitizationPolicy::portable).has_value());
  EXPECT_TRUE(standard.render({}, context(), "m*4", SanitizationPolicy::lenient).has_value());
}

}  // namespace
}  // namespace quorvel
