/*
 * Reads the shown text of one part of a screenshot series. The listing supplies the pictures, the
 * sampling picks indices for the part's time window, each picked file is recognised in turn, and
 * an assembler turns the results into timed lines. An error or a noticed cancellation ends the
 * read without a partial result.
 */
#include "Understanding/Text/SeriesTextReader.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "Understanding/Text/SeriesTextParts.h"
#include "Understanding/Text/SeriesTextSampling.h"
#include "Understanding/Text/ShownTextAssembler.h"

namespace quorvel {

SeriesTextReader::SeriesTextReader(std::shared_ptr<TextRecognising> recogniser,
                                   std::shared_ptr<const SeriesPictureListing> pictures)
    : recogniser_(std::move(recogniser)), pictures_(std::move(pictures)) {}

Task<Expected<SeriesShownText, UnderstandingError>> SeriesTextReader::readSeriesText(std::filesystem::path inFolder,
                                                                                     std::int64_t part) {
  // The coroutine's own share keeps the recogniser alive while the loop is suspended.
  const std::shared_ptr<TextRecognising> recogniser = recogniser_;
  if (isCancelled()) co_return unexpected(UnderstandingError::cancelled());
  Expected<SeriesPictureList, UnderstandingError> listed = pictures_->pictures(inFolder);
  if (!listed) co_return unexpected(listed.error());
  const std::vector<SeriesPicture>& pictures = listed->pictures;

  std::vector<double> offsets;
  offsets.reserve(pictures.size());
  for (const SeriesPicture& picture : pictures) offsets.push_back(picture.offset);
  const double start = SeriesTextParts::start(part);
  // The indices refer to offsets, which runs parallel to pictures, so they select pictures
  // directly. Part 2 asks for 7200 to 10800.
  const std::vector<std::size_t> chosen =
      SeriesTextSampling::picks(offsets, start, start + SeriesTextParts::partSeconds, SeriesTextParts::slotSeconds,
                                SeriesTextParts::readWholeUpTo);

  ShownTextAssembler assembler;
  for (const std::size_t index : chosen) {
    if (isCancelled()) co_return unexpected(UnderstandingError::cancelled());
    Expected<RecognisedText, UnderstandingError> text =
        co_await recogniser->recogniseText(RecognitionImage::file(pictures[index].url));
    if (!text) co_return unexpected(text.error());
    // The picture stays on screen until the next one was taken, picked or not; the last one until
    // the series ended.
    const double knownUntil =
        index + 1 < pictures.size() ? pictures[index + 1].offset : std::max(listed->seconds, pictures[index].offset);
    // With pictures at 0, 5 and 10 s of which 0 and 10 are picked, the first is known until 5. For
    // the last picture, the maximum keeps its end from falling before its own offset.
    assembler.take(*text, pictures[index].offset, knownUntil);
  }
  // Catches a cancellation that arrived during the last recognition.
  if (isCancelled()) co_return unexpected(UnderstandingError::cancelled());
  co_return SeriesShownText{.part = part, .lines = assembler.lines()};
}

}  // namespace quorvel
