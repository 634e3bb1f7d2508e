/*
 * Wires an export window model to in-memory fakes and keeps a shared pointer to each, so a caller
 * can steer and inspect them while the model uses them. show() scripts the recording and opens it
 * in the window; file() then reads the model's current choices back and has FakeExporter make up
 * the matching file.
 */
#include "Export/Doubles/ExportSample.h"

#include <utility>
#include <vector>

#include "Export/Placer/FixedExportFolders.h"
#include "Export/Plan/ExportFileNames.h"
#include "Export/Values/ExportRequest.h"

namespace quorvel {

const std::filesystem::path& ExportSample::gifFolder() {
  static const std::filesystem::path folder("/nonexistent/Pictures/Library");
  return folder;
}

const std::filesystem::path& ExportSample::movieFolder() {
  static const std::filesystem::path folder("/nonexistent/Exports");
  return folder;
}

// The last two arguments say that there is sound and no microphone.
const ExportSource& ExportSample::plainSource() {
  static const ExportSource source("/nonexistent/Recordings/Lecture 2026-10-08 09.15.00.mov", {2560, 1440},
                                   ExportFrames::regular(360, 30), 30, true, false);
  return source;
}

ExportSample::ExportSample(Executor& mainExecutor, const ExportSource& source)
    : exporter(
          std::make_shared<FakeExporter>(source, estimatedBytes, std::vector<double>{0.25, 0.5, 0.75}, mainExecutor)),
      player(std::make_shared<FakeExportPlayer>()),
      destination(std::make_shared<FakeExportDestination>(
          ExportDestination{movieFolder(), ExportFileNames::movie(source.url), std::nullopt})),
      revealer(std::make_shared<FakeExportRevealer>()),
      sharer(std::make_shared<FakeExportSharer>()),
      model(ExportWindowModel::make(
          mainExecutor,
          {exporter, std::make_shared<FixedExportFolders>(gifFolder(), movieFolder()), destination, player, revealer,
           sharer},
          [] { return now; }, std::string(timeZone))) {}

std::shared_ptr<ExportModel> ExportSample::show(const ExportSource& source, ExportFormat format) {
  // Scripted first, so that an opening the model asks for already gets this recording.
  exporter->setSource(source);
  model->show(source, format);
  return model->exportModel();
}

std::optional<ExportedFile> ExportSample::file(std::int64_t bytes) const {
  const std::shared_ptr<ExportModel>& shown = model->exportModel();
  if (!shown) return std::nullopt;
  const ExportKind kind = shown->kind();
  const bool isGIF = kind.gif() != nullptr;
  const ExportRequest request{
      shown->source().url,
      shown->trim().trim(),
      kind,
      isGIF ? gifFolder() : movieFolder(),
      isGIF ? ExportFileNames::gif(now, std::string(timeZone)) : ExportFileNames::movie(shown->source().url),
      std::nullopt};
  ExportedFile file = FakeExporter::file(request, shown->source());
  // Replaces the fixed 1,000,000 bytes that FakeExporter::file reports.
  file.bytes = bytes;
  return file;
}

}  // namespace quorvel
