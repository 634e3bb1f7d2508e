#pragma once
// Texts of the table "Export": the export window, its save panel, progress, outcome and trim bar.
//
// Why this folder sits beside Export/Models/: the export window's model and its trim model live in the
// Export module, which ProductUI builds on and which knows neither these tables nor points on a screen.
// What the window says and where it draws (these sentences, the rows of choices, the trim bar's snapshot,
// geometry and steps, the clock of its times) belong to the interface, so they live here, above that
// model, and are read from it; merging them down would make Export depend on the interface.
#include <cstdint>
#include <optional>
#include <string>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel {

enum class ExportFormat;
enum class ExportVideoCodec;
enum class ExportPictureSize;
enum class ExportGIFWidth;
enum class ExportGIFFrameRate;
enum class ExportTrimEdge;
struct ExportPixelSize;
struct ExportSizeEstimate;
struct ExportedFile;
struct ExportError;

namespace L10n::Export {

inline constexpr std::string_view table = "Export";

// Rows of choices
LocalizedText formatRow();
LocalizedText format(ExportFormat format);
LocalizedText codecRow();
LocalizedText codec(ExportVideoCodec codec);
LocalizedText codecHelp(ExportVideoCodec codec);
LocalizedText sizeRow();
LocalizedText pictureSize(ExportPictureSize size);
LocalizedText microphoneRow();
// None means off. A level whose percent is no number reads as 0 %.
LocalizedText microphone(std::optional<double> level);
LocalizedText microphoneNote();
LocalizedText gifWidthRow();
LocalizedText gifWidth(ExportGIFWidth width);
LocalizedText gifRateRow();
LocalizedText gifRate(ExportGIFFrameRate rate);
LocalizedText spoken(const LocalizedText& title, const LocalizedText& value);

// Output facts and size estimate
LocalizedText pixels(const ExportPixelSize& size);
LocalizedText pictures(std::int64_t frameCount);
LocalizedText line(const LocalizedText& first, const LocalizedText& second);
// None when no estimate is offered.
std::optional<LocalizedText> size(const ExportSizeEstimate& estimate);
std::string fileSize(std::int64_t bytes);

// Destination, start and window
LocalizedText destination(ExportFormat format);
LocalizedText start(ExportFormat format);
LocalizedText close();
LocalizedText windowTitle();
LocalizedText opening();
LocalizedText saveMessage();

// Progress, done and failed
LocalizedText progress(double fraction);
LocalizedText progressLabel();
LocalizedText progressValue(double fraction);
LocalizedText cancel();
LocalizedText doneTitle();
LocalizedText exported(const ExportedFile& file);
LocalizedText reveal();
LocalizedText revealFailed();
LocalizedText share();
LocalizedText shareFailed();
LocalizedText again();
LocalizedText done();
LocalizedText drag();
LocalizedText dragHelp();
LocalizedText failedTitle();
LocalizedText back();
LocalizedText failed(const ExportError& error);

// Picture area and trim bar
LocalizedText picture();
LocalizedText pictureUnavailable();
LocalizedText play();
LocalizedText pause();
LocalizedText spaceKey();
LocalizedText trimBar();
LocalizedText trimHelp();
LocalizedText wholeRecording();
LocalizedText time(double seconds, double length);
LocalizedText kept(double from, double to);
LocalizedText trimEdge(ExportTrimEdge edge);
// The name of a trim handle.
LocalizedText trimEdgeName(ExportTrimEdge edge);
LocalizedText step(ExportTrimEdge edge, bool later);

}  // namespace L10n::Export

}  // namespace quorvel
