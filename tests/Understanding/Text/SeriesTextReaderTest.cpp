/*
 * Checks how one part of a series of pictures becomes timed lines of text. The sampling tests call
 * the picking of picture indices directly, with plain lists of times. The reader tests then go the
 * whole way: a fake listing supplies the pictures, the reader picks those of the asked part, and
 * the answering recogniser records which files were requested. Expected requests are built from
 * the same list by index, so both content and order are compared. The last tests cover errors and
 * cancellation on a manual executor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnsweringTextRecogniser.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "Understanding/Doubles/FakeSeriesPictures.h"
#include "Understanding/Text/SeriesTextReader.h"
#include "Understanding/Text/SeriesTextSampling.h"

namespace quorvel {
namespace {

const std::filesystem::path folder = "/pictures/Screenshot Series";

SeriesPictureList listOf(const std::vector<double>& offsets, double seconds) {
  SeriesPictureList list{seconds, {}};
  for (const double offset : offsets) {
    // The offset goes into the file name to give pictures different paths; to_string keeps six
    // decimals, so offsets closer than that would share one.
    list.pictures.push_back({offset, folder / ("at " + std::to_string(offset) + ".heic")});
  }
  return list;
}

std::vector<double> evenly(std::size_t count, double every) {
  std::vector<double> offsets;
  // Multiplying instead of adding up keeps rounding errors from growing along the list.
  for (std::size_t i = 0; i < count; ++i) offsets.push_back(static_cast<double>(i) * every);
  return offsets;
}

// The last index is included when the steps land on it: range(6, 600, 6) gives 100 indices from 6
// to 600.
std::vector<std::size_t> range(std::size_t first, std::size_t last, std::size_t step = 1) {
  std::vector<std::size_t> indices;
  for (std::size_t i = first; i <= last; i += step) indices.push_back(i);
  return indices;
}

// Answers every picture with the same line unless told otherwise.
std::shared_ptr<AnsweringTextRecogniser> answering(std::vector<std::string> lines = {"Notes"}) {
  return std::make_shared<AnsweringTextRecogniser>(
      [lines](std::size_t, const RecognitionImage&) { return textOf(lines); });
}

Expected<SeriesShownText, UnderstandingError> read(std::shared_ptr<TextRecognising> recogniser, SeriesPictureList list,
                                                   std::int64_t part,
                                                   std::optional<UnderstandingError> listError = std::nullopt) {
  ManualExecutor executor;
  // With a listError the fake fails the listing, and the pictures given are beside the point.
  SeriesTextReader reader(std::move(recogniser), std::make_shared<FakeSeriesPictures>(std::move(list), listError));
  return *runUntilIdle(executor, [&] { return reader.readSeriesText(folder, part); });
}

std::vector<RecognitionImage> filesOf(const SeriesPictureList& list, const std::vector<std::size_t>& indices) {
  std::vector<RecognitionImage> files;
  for (const std::size_t i : indices) files.push_back(RecognitionImage::file(list.pictures[i].url));
  return files;
}

TEST(SeriesTextSamplingTest, PicksEveryPictureOfASmallPartAndOnePerSlotOfALargeOne) {
  struct Case {
    const char* name;
    std::vector<double> times;
    double partStart, partEnd, slotSeconds;
    std::vector<std::size_t> expected;
  };
  // Up to 600 pictures in the part are all taken. Beyond that, each slot gives its last picture,
  // the slot's end included: with one picture a second and slots of 6, the first pick is index 6,
  // not 5, and at two a second it is index 12. A part includes its start but not its end, so 3600
  // belongs to part 1. A slot length of 0 or NaN cannot divide the part, so all pictures are taken
  // even above the limit.
  const std::vector<Case> cases = {
      {"empty", {}, 0, 3600, 6, {}},
      {"600 read whole", evenly(600, 1), 0, 3600, 6, range(0, 599)},
      {"601 one a second", evenly(601, 1), 0, 3600, 6, range(6, 600, 6)},
      {"601 every half second", evenly(601, 0.5), 0, 3600, 6, range(12, 600, 12)},
      {"3600 starts part 1", {0, 3599, 3600}, 0, 3600, 6, {0, 1}},
      {"part 1", {0, 3599, 3600, 3601}, 3600, 7200, 6, {2, 3}},
      {"no picture in the part", {0, 10, 20}, 7200, 10800, 6, {}},
      {"slot 0", evenly(700, 1), 0, 3600, 0, range(0, 699)},
      {"slot NaN", evenly(700, 1), 0, 3600, std::nan(""), range(0, 699)},
      {"empty slots give nothing",
       [] {
         // 601 pictures lie within the first 4.6875 seconds and one at 100, so only two slots hold
         // anything and just their last pictures are picked. The step is a power of two, which
         // keeps the times exact.
         std::vector<double> times = evenly(601, 0.0078125);
         times.push_back(100);
         return times;
       }(),
       0,
       3600,
       6,
       {600, 601}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SeriesTextSampling::picks(c.times, c.partStart, c.partEnd, c.slotSeconds, 600), c.expected) << c.name;
  }
}

TEST(SeriesTextSamplingTest, EndsForATinySlotOrAHugeStart) {
  const std::vector<double> times = evenly(700, 1);
  // Advancing by 1e-300 leaves a time of ordinary size unchanged, so a walk from slot to slot
  // would never end. No two pictures share such a slot, so all 700 come back.
  EXPECT_EQ(SeriesTextSampling::picks(times, 0, 3600, 1e-300, 600), range(0, 699));

  std::vector<double> late;
  // Doubles near 1e17 lie 16 apart. The pictures use that spacing to stay distinct, while adding a
  // slot of 6 rounds back to the same value.
  for (const double offset : times) late.push_back(1e17 + 16 * offset);
  const std::vector<std::size_t> picked = SeriesTextSampling::picks(late, 1e17, 1e17 + 1e6, 6, 600);
  // Slot limits are rounded at this size, so the test asks only for termination, ascending order
  // and the last picture.
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(picked.back(), 699u);
  EXPECT_TRUE(std::is_sorted(picked.begin(), picked.end()));
}

TEST(SeriesTextReaderTest, APartWithoutPicturesHasNoLinesAndReadsNothing) {
  struct Case {
    SeriesPictureList list;
    std::int64_t part;
  };
  // Part 2 starts at 7200 seconds, after the last picture at 3000. Having no pictures is an answer
  // with no lines, not an error.
  for (const Case& c : {Case{{}, 0}, Case{listOf({0, 10, 3000}, 3010), 2}}) {
    const auto recogniser = answering();
    EXPECT_EQ(read(recogniser, c.list, c.part), (SeriesShownText{c.part, {}}));
    EXPECT_TRUE(recogniser->requests.empty());
  }
}

TEST(SeriesTextReaderTest, ReadsThePartsPicturesInOrderAndKeepsTheAskedPartNumber) {
  const SeriesPictureList list = listOf({0, 2, 4, 3600}, 3602);
  const auto recogniser = answering();
  // Part -1 reads the pictures of part 0 but is returned under its own number. The picture at 3600
  // belongs to the next part and is not requested, yet it marks how long the one at 4 stayed
  // valid, so the line ends at 3600.
  EXPECT_EQ(read(recogniser, list, -1), (SeriesShownText{-1, {{"Notes", 0, 3600}}}));
  EXPECT_EQ(recogniser->requests, filesOf(list, {0, 1, 2}));

  const SeriesPictureList whole = listOf(evenly(600, 1), 600);
  const auto allRead = answering();
  // The result is ignored here; only the requests matter, at the limit of 600 and then one picture
  // above it.
  read(allRead, whole, 0);
  EXPECT_EQ(allRead->requests, filesOf(whole, range(0, 599)));

  const SeriesPictureList sampled = listOf(evenly(601, 1), 601);
  const auto someRead = answering();
  read(someRead, sampled, 0);
  EXPECT_EQ(someRead->requests, filesOf(sampled, range(6, 600, 6)));
}

TEST(SeriesTextReaderTest, ALineIsKnownUntilTheNextListedPictureOrTheEndOfTheSeries) {
  // Only the picture at 6 shows "Once"; the next listed picture, at 7, is not read.
  const SeriesPictureList sampled = listOf(evenly(601, 1), 601);
  const auto once = std::make_shared<AnsweringTextRecogniser>([](std::size_t request, const RecognitionImage&) {
    return textOf(request == 0 ? std::vector<std::string>{"Once"} : std::vector<std::string>{});
  });
  // Request 0 is the picture at 6. The line ends at 7, not at 12 where the next picture is read,
  // because the unread picture at 7 may already show something else.
  EXPECT_EQ(read(once, sampled, 0), (SeriesShownText{0, {{"Once", 6, 7}}}));

  // The last picture holds until the series ends at 520. If the stated length, 400, lies before
  // the last picture, the line ends at that picture's own time, 500.
  EXPECT_EQ(read(answering(), listOf({0, 500}, 520), 0), (SeriesShownText{0, {{"Notes", 0, 520}}}));
  EXPECT_EQ(read(answering(), listOf({0, 500}, 400), 0), (SeriesShownText{0, {{"Notes", 0, 500}}}));
}

TEST(SeriesTextReaderTest, FailuresEndTheReadingWithoutPartialText) {
  const SeriesPictureList list = listOf({0, 1, 2, 3, 4}, 5);
  const auto failsThird = std::make_shared<AnsweringTextRecogniser>(
      [](std::size_t request, const RecognitionImage&) -> Expected<RecognisedText, UnderstandingError> {
        if (request == 2) return unexpected(UnderstandingError::failed(5));
        return textOf({"Notes"});
      });
  EXPECT_EQ(read(failsThird, list, 0), unexpected(UnderstandingError::failed(5)));
  // Pictures 3 and 4 are never requested after the third request fails.
  EXPECT_EQ(failsThird->requests.size(), 3u);

  const auto unused = answering();
  // An error in the listing is passed on unchanged, before the recogniser is asked anything.
  EXPECT_EQ(read(unused, list, 0, UnderstandingError::unreadable()), unexpected(UnderstandingError::unreadable()));
  EXPECT_TRUE(unused->requests.empty());
}

TEST(SeriesTextReaderTest, CancellingTheTaskStopsBeforeTheNextPicture) {
  ManualExecutor executor;
  std::optional<TaskHandle<Expected<SeriesShownText, UnderstandingError>>> handle;
  const auto recogniser = std::make_shared<AnsweringTextRecogniser>([&](std::size_t, const RecognitionImage&) {
    // Cancels while the first picture is being answered. The handle is set only once spawn has
    // returned, so the reading must wait for runUntilIdle.
    handle->cancel();
    return textOf({"Notes"});
  });
  SeriesTextReader reader(recogniser, std::make_shared<FakeSeriesPictures>(listOf({0, 1, 2}, 3)));
  handle = spawn(executor, [&] { return reader.readSeriesText(folder, 0); });
  executor.runUntilIdle();
  EXPECT_EQ(*blockingWait(*handle, std::chrono::nanoseconds(0)), unexpected(UnderstandingError::cancelled()));
  EXPECT_EQ(recogniser->requests.size(), 1u);

  // Already cancelled: not even the listing is read.
  handle = spawn(executor, [&] { return reader.readSeriesText(folder, 0); });
  // The cancel has to come before the executor runs, so that the task finds itself cancelled at
  // its very first step.
  handle->cancel();
  executor.runUntilIdle();
  EXPECT_EQ(*blockingWait(*handle, std::chrono::nanoseconds(0)), unexpected(UnderstandingError::cancelled()));
  // Still the one request of the first run, as both runs share this recogniser.
  EXPECT_EQ(recogniser->requests.size(), 1u);
}

}  // namespace
}  // namespace quorvel
