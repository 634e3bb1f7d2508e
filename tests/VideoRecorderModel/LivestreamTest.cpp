#include <gtest/gtest.h>

#include <string>

#include "VideoRecorderModel/Livestream.h"
#include "VideoRecorderModel/LivestreamPageAddress.h"

namespace quorvel {
namespace {

std::optional<std::string> pastedText(const std::string& text) {
  const auto address = LivestreamPageAddress::pasted(text);
  if (!address) return std::nullopt;
  return address->absoluteString();
}

TEST(LivestreamPageAddressTest, PastedAddresses) {
  struct Case {
    std::string text;
    std::optional<std::string> expected;
  };
  const std::string longPath(2048 - std::string("https://example.com/").size(), 'a');
  const Case cases[] = {
      {"  example.com/live/show \n", "https://example.com/live/show"},
      {"HTTP://Example.com/a?b=c#chat", "HTTP://Example.com/a?b=c"},
      {"example.com/live show", std::nullopt},
      {"ftp://example.com/show", std::nullopt},
      {"https://user:secret@example.com/", std::nullopt},
      {"https://@example.com/", std::nullopt},
      {"http://localhost:8080/", std::nullopt},
      {"http://192.168.1.20/stream", std::nullopt},
      {"http://[::1]/stream", std::nullopt},
      {"http://printer/", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://exa mple.com", std::nullopt},
      {"https://example.com/caf\u00E9", std::nullopt},
      {"", std::nullopt},
      {"https://example.com/" + longPath, "https://example.com/" + longPath},
      {"https://example.com/" + longPath + "a", std::nullopt},
      {"https://example.com/" + longPath + "#fragment", "https://example.com/" + longPath},
  };
  for (const Case& addressCase : cases) {
    EXPECT_EQ(pastedText(addressCase.text), addressCase.expected) << addressCase.text.substr(0, 60);
  }
}

TEST(LivestreamPageAddressTest, DisplayHost) {
  EXPECT_EQ(LivestreamPageAddress::displayHost(*WebURL::parse("https://WWW.Example.COM/x")), "example.com");
  EXPECT_EQ(LivestreamPageAddress::displayHost(*WebURL::parse("https://www./x")), "www.");
  EXPECT_EQ(LivestreamPageAddress::displayHost(*WebURL::parse("mailto:someone")), std::nullopt);
}

TEST(LivestreamFailureTest, TemporaryAndWaiting) {
  using Kind = LivestreamFailure::Kind;
  const auto status = [](std::int64_t code) { return LivestreamFailure{Kind::httpStatus, {}, code}; };
  EXPECT_FALSE(status(404).isTemporary() || status(404).waitsForTheShow());
  EXPECT_TRUE(status(503).isTemporary() && status(503).waitsForTheShow());
  EXPECT_TRUE(status(429).isTemporary() && status(408).isTemporary());
  const LivestreamFailure noStream{Kind::noStreamFound, {}, 0};
  EXPECT_TRUE(noStream.waitsForTheShow());
  EXPECT_FALSE(noStream.isTemporary());
}

TEST(LivestreamFailureTest, ProblemsShownToThePerson) {
  using Failure = LivestreamFailure::Kind;
  using Problem = LivestreamProblem::Kind;
  EXPECT_EQ(LivestreamProblem::from(LivestreamFailure{Failure::httpStatus, {}, 404}, true).kind, Problem::offline);
  EXPECT_EQ(LivestreamProblem::from(LivestreamFailure{Failure::httpStatus, {}, 404}, false).kind, Problem::noStream);
  EXPECT_EQ(LivestreamProblem::from(LivestreamFailure{Failure::streamOffline, {}, 0}, false),
            (LivestreamProblem{Problem::offline, false, {}}));
  EXPECT_EQ(LivestreamProblem::from(LivestreamFailure{Failure::libraryUnavailable, "/m", 0}, true),
            (LivestreamProblem{Problem::libraryFolderMissing, false, "/m"}));
  EXPECT_EQ(LivestreamProblem::from(LivestreamFailure{Failure::cannotWrite, "disk", 0}, true),
            (LivestreamProblem{Problem::writeFailed, true, {}}));
  EXPECT_EQ(LivestreamProblem::from(LivestreamFailure{Failure::notEnoughFreeSpace, {}, 0}, true).kind,
            Problem::diskFull);

  using Result = BrowserPageResult::Kind;
  EXPECT_EQ(LivestreamProblem::from(BrowserPageResult{Result::page, LivestreamPage{}, 0}), std::nullopt);
  EXPECT_EQ(LivestreamProblem::from(BrowserPageResult{Result::timedOut, {}, 0})->kind, Problem::safariUnavailable);
  EXPECT_EQ(LivestreamProblem::from(BrowserPageResult{Result::consentRequired, {}, 0})->kind,
            Problem::safariNotPermitted);
  EXPECT_EQ(LivestreamProblem::from(BrowserPageResult{Result::notAWebPage, {}, 0})->kind, Problem::noStream);
}

}  // namespace
}  // namespace quorvel
