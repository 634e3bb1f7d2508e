/*
 * Pins down the wording of the export window and the numbers written into it. A table built at
 * program start pairs the result of each text getter with the string table, key and arguments it
 * should carry, and hands the rows to GetterCalls. The tests that follow cover what such a row
 * cannot express: a size that yields no text, and the clock and percent functions called directly
 * over a range of ordinary and extreme values.
 */
#include "ProductUI/Models/ExportWindow/ExportTexts.h"

#include <gtest/gtest.h>

#include <limits>

#include "Export/Values/ExportError.h"
#include "Export/Values/ExportEstimate.h"
#include "Export/Values/ExportKind.h"
#include "Export/Values/ExportPixelSize.h"
#include "Export/Values/ExportTrimEdge.h"
#include "Export/Values/ExportedFile.h"
#include "../Texts/GetterCalls.h"
#include "ProductUI/Models/ExportWindow/ExportClock.h"
#include "../EdgeNumbers.h"

namespace quorvel {
namespace {

namespace E = L10n::Export;
using I = std::int64_t;
using S = std::string;
using EdgeNumbers::infinity;
using EdgeNumbers::nan;

// Its 2,500,000 bytes and 640 by 360 pixels must come out as "2.5 MB" and "640 × 360" in the
// table. It has to stay above the table, since variables in one source file are initialised in the
// order they are written.
const ExportedFile exportedFile{"/tmp/a.gif", {ExportGIFOptions{}}, 2'500'000, {640, 360}, 10, 1, 0.5};

// The bool exists so that the rows are added before main runs. Levels are multiplied by 100 and
// halves round away from zero: 0.125 gives 12.5 and then 13, and -0.005 gives -1. Not a number
// becomes 0, while values too large for the integer stop at its limits. Progress differs: it
// rounds down, stays within 0 to 100 and turns infinity into 0. Kept times of 10 and 4 run
// backwards, so the third value is zero and not minus six. Missing space of -4 bytes reads "zero
// bytes", but an error code keeps its sign.
const bool exportCallsAdded = GetterCalls::add({
    {E::formatRow(), "Export", "export.format"},
    {E::format(ExportFormat::mp4), "Export", "export.format.mp4"},
    {E::format(ExportFormat::gif), "Export", "export.format.gif"},
    {E::codecRow(), "Export", "export.codec"},
    {E::codec(ExportVideoCodec::h264), "Export", "export.codec.h264"},
    {E::codec(ExportVideoCodec::hevc), "Export", "export.codec.hevc"},
    {E::codecHelp(ExportVideoCodec::h264), "Export", "export.codec.h264.help"},
    {E::codecHelp(ExportVideoCodec::hevc), "Export", "export.codec.hevc.help"},
    {E::sizeRow(), "Export", "export.size"},
    {E::pictureSize(ExportPictureSize::original), "Export", "export.size.original"},
    {E::pictureSize(ExportPictureSize::upTo1080p), "Export", "export.size.upTo1080p"},
    {E::microphoneRow(), "Export", "export.microphone"},
    {E::microphone(std::nullopt), "Export", "export.microphone.off"},
    {E::microphone(0.0), "Export", "export.microphone.level %lld", {I{0}}},
    {E::microphone(0.125), "Export", "export.microphone.level %lld", {I{13}}},
    {E::microphone(-0.005), "Export", "export.microphone.level %lld", {I{-1}}},
    {E::microphone(nan), "Export", "export.microphone.level %lld", {I{0}}},
    {E::microphone(infinity), "Export", "export.microphone.level %lld", {std::numeric_limits<I>::max()}},
    {E::microphone(-1e300), "Export", "export.microphone.level %lld", {std::numeric_limits<I>::min()}},
    {E::microphoneNote(), "Export", "export.microphone.note"},
    {E::gifWidthRow(), "Export", "export.gif.width"},
    {E::gifWidth(ExportGIFWidth::w320), "Export", "export.gif.width.pixels %lld", {I{320}}},
    {E::gifWidth(ExportGIFWidth::w800), "Export", "export.gif.width.pixels %lld", {I{800}}},
    {E::gifRateRow(), "Export", "export.gif.rate"},
    {E::gifRate(ExportGIFFrameRate::fps5), "Export", "export.gif.rate.value %lld", {I{5}}},
    {E::gifRate(ExportGIFFrameRate::fps25), "Export", "export.gif.rate.value %lld", {I{25}}},
    {E::spoken(E::gifRateRow(), E::gifRate(ExportGIFFrameRate::fps10)),
     "Export",
     "export.spoken %@ %@",
     {S("Frame Rate"), S("10 fps")}},
    {E::pixels({1920, 1080}), "Export", "export.output.pixels %lld %lld", {I{1920}, I{1080}}},
    {E::pictures(1), "Export", "export.output.pictures.one"},
    {E::pictures(0), "Export", "export.output.pictures.many %lld", {I{0}}},
    {E::pictures(2), "Export", "export.output.pictures.many %lld", {I{2}}},
    {E::line(E::pictures(2), E::pixels({3, 4})), "Export", "export.output.line %@ %@", {S("2 frames"), S("3 × 4")}},
    {*E::size(ExportSizeEstimate::about({1000, 1, 1})), "Export", "export.size.about %@", {S("1 kB")}},
    {*E::size(ExportSizeEstimate::estimating()), "Export", "export.size.estimating"},
    {*E::size(ExportSizeEstimate::unavailable()), "Export", "export.size.unavailable"},
    {E::destination(ExportFormat::mp4), "Export", "export.destination.mp4"},
    {E::destination(ExportFormat::gif), "Export", "export.destination.gif"},
    {E::start(ExportFormat::mp4), "Export", "export.start.choose"},
    {E::start(ExportFormat::gif), "Export", "export.start"},
    {E::close(), "Export", "export.close"},
    {E::windowTitle(), "Export", "export.window.title"},
    {E::opening(), "Export", "export.opening"},
    {E::saveMessage(), "Export", "export.save.message"},
    {E::progress(0.999), "Export", "export.progress %lld", {I{99}}},
    {E::progress(infinity), "Export", "export.progress %lld", {I{0}}},
    {E::progress(1.5), "Export", "export.progress %lld", {I{100}}},
    {E::progressLabel(), "Export", "export.progress.label"},
    {E::progressValue(nan), "Export", "export.progress.value %lld", {I{0}}},
    {E::cancel(), "Export", "export.cancel"},
    {E::doneTitle(), "Export", "export.done.title"},
    {E::exported(exportedFile), "Export", "export.output.line %@ %@", {S("2.5 MB"), S("640 × 360")}},
    {E::reveal(), "Export", "export.reveal"},
    {E::revealFailed(), "Export", "export.reveal.failed"},
    {E::share(), "Export", "export.share"},
    {E::shareFailed(), "Export", "export.share.failed"},
    {E::again(), "Export", "export.again"},
    {E::done(), "Export", "export.done"},
    {E::drag(), "Export", "export.drag"},
    {E::dragHelp(), "Export", "export.drag.help"},
    {E::failedTitle(), "Export", "export.failed.title"},
    {E::back(), "Export", "export.back"},
    {E::failed(ExportError::notEnoughSpace(-4)), "Export", "export.failed.notEnoughSpace %@", {S("zero bytes")}},
    {E::failed(ExportError::failed(-12)), "Export", "export.failed.code %lld", {I{-12}}},
    {E::failed(ExportError::of(ExportError::Kind::sourceMissing)), "Export", "export.failed.sourceMissing"},
    {E::failed(ExportError::of(ExportError::Kind::sourceUnreadable)), "Export", "export.failed.sourceUnreadable"},
    {E::failed(ExportError::of(ExportError::Kind::folderUnavailable)), "Export", "export.failed.folderUnavailable"},
    {E::failed(ExportError::of(ExportError::Kind::folderNotWritable)), "Export", "export.failed.folderNotWritable"},
    {E::failed(ExportError::of(ExportError::Kind::diskFull)), "Export", "export.failed.diskFull"},
    {E::failed(ExportError::of(ExportError::Kind::noFreeName)), "Export", "export.failed.noFreeName"},
    {E::failed(ExportError::of(ExportError::Kind::cancelled)), "Export", "export.failed.cancelled"},
    {E::picture(), "Export", "export.picture"},
    {E::pictureUnavailable(), "Export", "export.picture.unavailable"},
    {E::play(), "Export", "export.play"},
    {E::pause(), "Export", "export.pause"},
    {E::spaceKey(), "Export", "export.key.space"},
    {E::trimBar(), "Export", "export.trim.bar"},
    {E::trimHelp(), "Export", "export.trim.help"},
    {E::wholeRecording(), "Export", "export.trim.whole"},
    {E::time(0, 65.5), "Export", "export.time %@ %@", {S("0:00.00"), S("1:05.50")}},
    {E::kept(10, 4), "Export", "export.kept %@ %@ %@", {S("0:10.00"), S("0:04.00"), S("0:00.00")}},
    {E::kept(-infinity, infinity), "Export", "export.kept %@ %@ %@", {S("0:00.00"), S("0:00.00"), S("0:00.00")}},
    {E::trimEdge(ExportTrimEdge::start), "Export", "export.trim.start.short"},
    {E::trimEdge(ExportTrimEdge::end), "Export", "export.trim.end.short"},
    {E::trimEdgeName(ExportTrimEdge::start), "Export", "export.trim.start"},
    {E::trimEdgeName(ExportTrimEdge::end), "Export", "export.trim.end"},
    {E::step(ExportTrimEdge::start, false), "Export", "export.step.start.earlier"},
    {E::step(ExportTrimEdge::start, true), "Export", "export.step.start.later"},
    {E::step(ExportTrimEdge::end, false), "Export", "export.step.end.earlier"},
    {E::step(ExportTrimEdge::end, true), "Export", "export.step.end.later"},
});

// With no estimate the getter returns nullopt, so there is no text to show. Estimating and
// unavailable are different: they have texts of their own, which is why the table can dereference
// those results.
TEST(ExportTexts, OfferNoSizeWithoutAnEstimate) { EXPECT_EQ(E::size(ExportSizeEstimate::none()), std::nullopt); }

// The two functions round in different directions. The clock goes to the nearest hundredth, so it
// can run up to the next second, minute or hour, while the percentage goes down, so it cannot say
// 100 before the work is complete.
TEST(ExportClock, WritesHundredthsAndWholePercents) {
  // 0.004 falls to zero and 0.005 rises to one hundredth. Rounding comes before the split into
  // units, so 59.996 becomes 1:00.00 instead of 0:60.00, and 3599.999 gains an hour field. The
  // clock stops at 99:59:59.00, which is 359,999 seconds; 359999.5 is already past that and loses
  // its half second. Negative and non-finite values give zero, so infinity reads 0:00.00 although
  // the finite 1e300 reads as the cap. Negative zero must not show a minus sign.
  const std::vector<std::pair<double, std::string>> clocks{
      {0, "0:00.00"},           {-0.0, "0:00.00"},    {nan, "0:00.00"},          {infinity, "0:00.00"},
      {-infinity, "0:00.00"},   {5e-324, "0:00.00"},  {0.005, "0:00.01"},        {65.5, "1:05.50"},
      {3599.999, "1:00:00.00"}, {3600, "1:00:00.00"}, {359999.5, "99:59:59.00"}, {1e300, "99:59:59.00"},
      {-1, "0:00.00"},          {0.004, "0:00.00"},   {61.5, "1:01.50"},         {59.996, "1:00.00"},
      {400000, "99:59:59.00"},
  };
  // The input is added to the message because several rows expect the same text, and the text
  // alone would not tell which row failed.
  for (const auto& [seconds, expected] : clocks) EXPECT_EQ(ExportClock::string(seconds), expected) << seconds;
  // 0.995 and 0.999 both stay at 99, and 100 needs a fraction of at least 1. Larger finite values
  // such as 1.5 and 1e300 are capped at 100, and negative ones are raised to 0. Infinity gives 0
  // and not 100, so it is handled as an unusable value like not a number, before the cap applies.
  const std::vector<std::pair<double, std::int64_t>> percents{
      {0, 0},      {-0.0, 0}, {nan, 0},     {infinity, 0}, {-1, 0},   {5e-324, 0},
      {0.999, 99}, {1, 100},  {1e300, 100}, {1.5, 100},    {-0.2, 0}, {0.995, 99},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports every fraction that is off.
  for (const auto& [fraction, expected] : percents) EXPECT_EQ(ExportClock::percent(fraction), expected) << fraction;
}

}  // namespace
}  // namespace quorvel
