/*
 * Words the export window by mapping values to keys of one table. The functions pass a key and its
 * arguments to a shared helper; enum values choose between keys, while numbers, file sizes and
 * clock times become arguments. Texts placed inside other texts are resolved first and passed as
 * finished strings. Times and percentages go through ExportClock, so the same rounding applies
 * wherever they appear.
 */
#include "ProductUI/Models/ExportWindow/ExportTexts.h"

#include "Export/Values/ExportError.h"
#include "Export/Values/ExportEstimate.h"
#include "Export/Values/ExportKind.h"
#include "Export/Values/ExportPixelSize.h"
#include "Export/Values/ExportTrimEdge.h"
#include "Export/Values/ExportedFile.h"
#include "ProductUI/Models/ExportWindow/ExportClock.h"
#include "ProductUI/Models/Texts/QuantityTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::L10n::Export {

namespace {

// Binds the key to this namespace's table, so callers name only the key. A key that takes
// arguments needs them in the order its sentence expects.
LocalizedText text(std::string_view key, std::vector<TextArgument> arguments = {}) {
  return LocalizedText::make(table, key, std::move(arguments));
}

// Any format other than GIF takes the first key, so a newly added format would be worded as MP4
// until this is extended.
std::string_view byFormat(ExportFormat format, std::string_view mp4, std::string_view gif) {
  return format == ExportFormat::gif ? gif : mp4;
}

// H.264 is the fallback here: only HEVC selects the last key.
std::string_view byCodec(ExportVideoCodec codec, std::string_view h264, std::string_view hevc) {
  return codec == ExportVideoCodec::hevc ? hevc : h264;
}

}  // namespace

LocalizedText formatRow() { return text("export.format"); }
LocalizedText format(ExportFormat format) { return text(byFormat(format, "export.format.mp4", "export.format.gif")); }
LocalizedText codecRow() { return text("export.codec"); }
LocalizedText codec(ExportVideoCodec codec) { return text(byCodec(codec, "export.codec.h264", "export.codec.hevc")); }
LocalizedText codecHelp(ExportVideoCodec codec) {
  return text(byCodec(codec, "export.codec.h264.help", "export.codec.hevc.help"));
}
LocalizedText sizeRow() { return text("export.size"); }
LocalizedText pictureSize(ExportPictureSize size) {
  return text(size == ExportPictureSize::upTo1080p ? "export.size.upTo1080p" : "export.size.original");
}
LocalizedText microphoneRow() { return text("export.microphone"); }
LocalizedText microphone(std::optional<double> level) {
  if (!level) return text("export.microphone.off");
  // Levels are fractions, shown as whole percents: 0.5 gives 50, and 0.125 gives 12.5, which
  // rounds to 13.
  const auto percent = WholeNumber::of(*level * 100, WholeNumber::Rounding::halfAwayFromZero).value_or(0);
  return text("export.microphone.level", {percent});
}
LocalizedText microphoneNote() { return text("export.microphone.note"); }
LocalizedText gifWidthRow() { return text("export.gif.width"); }
// The argument's enum type makes the compiler find the pixels function beside that enum in
// quorvel; the one in this namespace takes a pixel size. The braces widen the number to the 64-bit
// argument type and would reject a narrowing conversion.
LocalizedText gifWidth(ExportGIFWidth width) { return text("export.gif.width.pixels", {std::int64_t{pixels(width)}}); }
LocalizedText gifRateRow() { return text("export.gif.rate"); }
LocalizedText gifRate(ExportGIFFrameRate rate) {
  return text("export.gif.rate.value", {std::int64_t{framesPerSecond(rate)}});
}
// Both parts are resolved here, so the combined text carries their finished wording rather than
// their keys.
LocalizedText spoken(const LocalizedText& title, const LocalizedText& value) {
  return text("export.spoken", {title.resolved(), value.resolved()});
}

LocalizedText pixels(const ExportPixelSize& size) { return text("export.output.pixels", {size.width, size.height}); }
LocalizedText pictures(std::int64_t frameCount) {
  // Only a count of exactly 1 has its own sentence, which takes no number; 0 is worded with the
  // plural one.
  if (frameCount == 1) return text("export.output.pictures.one");
  return text("export.output.pictures.many", {frameCount});
}
LocalizedText line(const LocalizedText& first, const LocalizedText& second) {
  return text("export.output.line", {first.resolved(), second.resolved()});
}
// Only the kind "about" reads the byte estimate. While estimating, or when the estimate is
// unavailable, a text still comes back, so an empty result means that nothing should be appended.
std::optional<LocalizedText> size(const ExportSizeEstimate& estimate) {
  switch (estimate.kind) {
    case ExportSizeEstimate::Kind::about:
      return text("export.size.about", {fileSize(estimate.estimate.bytes)});
    case ExportSizeEstimate::Kind::none:
      return std::nullopt;
    case ExportSizeEstimate::Kind::estimating:
      return text("export.size.estimating");
    case ExportSizeEstimate::Kind::unavailable:
      return text("export.size.unavailable");
  }
  // Reached only if the kind holds a value outside the enumerators. The switch has no default,
  // which lets a compiler warn when a new kind is not handled.
  return std::nullopt;
}
// The locale is read on each call, so the size follows the locale current at that moment; texts
// already made keep the string they were given.
std::string fileSize(std::int64_t bytes) { return QuantityTexts::byteCount(bytes, TextLocale::current()); }

LocalizedText destination(ExportFormat format) {
  return text(byFormat(format, "export.destination.mp4", "export.destination.gif"));
}
// The two formats use different sentences for the start button, so the text has to be asked for
// again when the format changes.
LocalizedText start(ExportFormat format) { return text(byFormat(format, "export.start.choose", "export.start")); }
LocalizedText close() { return text("export.close"); }
LocalizedText windowTitle() { return text("export.window.title"); }
LocalizedText opening() { return text("export.opening"); }
LocalizedText saveMessage() { return text("export.save.message"); }

LocalizedText progress(double fraction) { return text("export.progress", {ExportClock::percent(fraction)}); }
LocalizedText progressLabel() { return text("export.progress.label"); }
LocalizedText progressValue(double fraction) { return text("export.progress.value", {ExportClock::percent(fraction)}); }
LocalizedText cancel() { return text("export.cancel"); }
LocalizedText doneTitle() { return text("export.done.title"); }
// Uses the same joining sentence as line(), but with the file size first and the pixels second,
// the reverse of the line shown before the export.
LocalizedText exported(const ExportedFile& file) {
  return text("export.output.line", {fileSize(file.bytes), pixels(file.pixelSize).resolved()});
}
LocalizedText reveal() { return text("export.reveal"); }
LocalizedText revealFailed() { return text("export.reveal.failed"); }
LocalizedText shareFailed() { return text("export.share.failed"); }
LocalizedText share() { return text("export.share"); }
LocalizedText again() { return text("export.again"); }
LocalizedText done() { return text("export.done"); }
LocalizedText drag() { return text("export.drag"); }
LocalizedText dragHelp() { return text("export.drag.help"); }
LocalizedText failedTitle() { return text("export.failed.title"); }
LocalizedText back() { return text("export.back"); }

// Two kinds carry a detail: notEnoughSpace shows the missing bytes as a file size, and failed
// shows its code. The others have a fixed sentence and ignore the error's remaining fields.
LocalizedText failed(const ExportError& error) {
  using Kind = ExportError::Kind;
  switch (error.kind) {
    case Kind::notEnoughSpace:
      return text("export.failed.notEnoughSpace", {fileSize(error.missingBytes)});
    case Kind::failed:
      return text("export.failed.code", {error.code});
    case Kind::sourceMissing:
      return text("export.failed.sourceMissing");
    case Kind::sourceUnreadable:
      return text("export.failed.sourceUnreadable");
    case Kind::folderUnavailable:
      return text("export.failed.folderUnavailable");
    case Kind::folderNotWritable:
      return text("export.failed.folderNotWritable");
    case Kind::diskFull:
      return text("export.failed.diskFull");
    case Kind::noFreeName:
      return text("export.failed.noFreeName");
    case Kind::cancelled:
      return text("export.failed.cancelled");
  }
  // A kind outside the enumerators is still reported, by its code.
  return text("export.failed.code", {error.code});
}

LocalizedText picture() { return text("export.picture"); }
LocalizedText pictureUnavailable() { return text("export.picture.unavailable"); }
LocalizedText play() { return text("export.play"); }
LocalizedText pause() { return text("export.pause"); }
LocalizedText spaceKey() { return text("export.key.space"); }
LocalizedText trimBar() { return text("export.trim.bar"); }
LocalizedText trimHelp() { return text("export.trim.help"); }
LocalizedText wholeRecording() { return text("export.trim.whole"); }
LocalizedText time(double seconds, double length) {
  return text("export.time", {ExportClock::string(seconds), ExportClock::string(length)});
}
LocalizedText kept(double from, double to) {
  // The length is computed from the unrounded times and rounded by itself, so it can differ by a
  // hundredth from the two times shown: 1.004 to 2.006 reads 1.00, 2.01 and a length of 1.00.
  return text("export.kept", {ExportClock::string(from), ExportClock::string(to), ExportClock::string(to - from)});
}
LocalizedText trimEdge(ExportTrimEdge edge) {
  return text(edge == ExportTrimEdge::end ? "export.trim.end.short" : "export.trim.start.short");
}
LocalizedText trimEdgeName(ExportTrimEdge edge) {
  return text(edge == ExportTrimEdge::end ? "export.trim.end" : "export.trim.start");
}
// Direction and edge together select one of four whole sentences, so that a translation need not
// assemble them from parts.
LocalizedText step(ExportTrimEdge edge, bool later) {
  if (edge == ExportTrimEdge::end) return text(later ? "export.step.end.later" : "export.step.end.earlier");
  return text(later ? "export.step.start.later" : "export.step.start.earlier");
}

}  // namespace quorvel::L10n::Export
