/*
 * Hands a marked-up picture out as pasteboard data, a drag-out file or an exported file. Each of
 * these takes either a picture path, whose stored document is drawn in, or a document with its
 * original. Both forms get a task from the flattener and pass it to one shared coroutine, which
 * awaits the result and carries it on. Pictures are read, drawn and encoded on the flattener's
 * executor, and files are written on the global one. Drawing and writing errors become a
 * MarkupExportError on the way, while copying reports just false.
 */
#include "Markup/HandOut/MarkupExporter.h"

#include <system_error>
#include <utility>

#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {
namespace {

using MarkupEncoding = Task<Expected<MarkupEncodedPicture, MarkupExportError>>;

// Each task below holds the flattener its work runs on, so that the flattener outlives the work.
Task<bool> exporterCopy(std::shared_ptr<MarkupFlattener>, MarkupEncoding encoding,
                        std::shared_ptr<MarkupPasteboardWriting> pasteboard) {
  auto encoded = co_await std::move(encoding);
  // A failed encoding ends here, before the pasteboard is touched.
  if (!encoded) co_return false;
  // The type is fixed to PNG, so the encoding passed in must have been asked for in that format,
  // as both copy methods do; otherwise the label would not match the bytes.
  co_return pasteboard->copyPicture(encoded->data, typeIdentifier(MarkupPictureFormat::png));
}

// Moves the file write off the awaiting coroutine's executor. The parameters live in this frame
// until the write has ended, which is what lets the lambda capture them by reference.
Task<Expected<void, MarkupExportError>> exporterWrite(std::shared_ptr<MarkupFileWriting> files, std::string bytes,
                                                      std::filesystem::path destination) {
  auto writing = runOn(globalExecutor(), [&files, &bytes, &destination] { return files->write(bytes, destination); });
  auto written = co_await std::move(writing);
  if (!written) co_return unexpected(MarkupExportError::file(written.error()));
  co_return Expected<void, MarkupExportError>{};
}

// The result is either the original file's own path, when the picture is unchanged, or a new drag
// file. A caller must not take it for a copy it may delete; MarkupExportFiles::removeDragFile
// tells the two apart by their path.
Task<Expected<std::filesystem::path, MarkupExportError>> exporterDragOut(
    std::shared_ptr<MarkupFlattener> flattener, std::shared_ptr<MarkupFileWriting> files,
    Task<Expected<MarkupFlattened, MarkupExportError>> flattening) {
  auto flattened = co_await std::move(flattening);
  if (!flattened) co_return unexpected(flattened.error());
  // Copied out first, because the flattened picture is moved into the encoding below and the name
  // is still needed for the drag file.
  std::filesystem::path picture = flattened->original.info.fileURL;
  if (!flattened->isChanged) co_return picture;
  // Without a format the original file's own is used, so the drag file can keep the picture's
  // name, extension included.
  auto encoding = flattener->encoded(std::move(*flattened), std::nullopt);
  auto encoded = co_await std::move(encoding);
  if (!encoded) co_return unexpected(encoded.error());
  std::filesystem::path file = files->dragFile(picture.filename().string());
  auto writing = exporterWrite(files, std::move(encoded->data), file);
  auto written = co_await std::move(writing);
  if (!written) co_return unexpected(written.error());
  co_return file;
}

Task<Expected<void, MarkupExportError>> exporterExport(std::shared_ptr<MarkupFlattener>,
                                                       std::shared_ptr<MarkupFileWriting> files,
                                                       MarkupEncoding encoding, std::filesystem::path destination) {
  auto encoded = co_await std::move(encoding);
  // Nothing is written when encoding fails, so a file already at the destination stays as it was.
  if (!encoded) co_return unexpected(encoded.error());
  auto writing = exporterWrite(std::move(files), std::move(encoded->data), std::move(destination));
  co_return co_await std::move(writing);
}

// The document drawn over the picture, a drawing failure as the exporter reports it.
Task<Expected<MarkupFlattened, MarkupExportError>> exporterRendered(std::shared_ptr<MarkupFlattener> flattener,
                                                                    MarkupDocument document, MarkupOriginal original) {
  auto flattening = flattener->flatten(std::move(document), std::move(original));
  auto flattened = co_await std::move(flattening);
  // Wrapped so that the document form fits exporterDragOut, which expects the error type that the
  // flattener's own flattened reports for a path.
  if (!flattened) co_return unexpected(MarkupExportError::render(flattened.error()));
  co_return std::move(*flattened);
}

// Gives the refusal as a task, so that a caller meets it where it meets other export failures.
Task<Expected<void, MarkupExportError>> exporterRefused() {
  co_return unexpected(MarkupExportError::file(MarkupStoreError::notPermitted()));
}

// Passes the task's value through unchanged. It serves hasMarkup and flattened, which add no step
// of their own and so have no other coroutine to hold the flattener.
template <class T>
Task<T> exporterKeeping(std::shared_ptr<MarkupFlattener>, Task<T> task) {
  auto value = co_await std::move(task);
  co_return value;
}

// The extension is passed on with its leading dot, as ".png" for "a.png", and is empty for a name
// without one.
MarkupPictureFormat exporterFormatOf(const std::filesystem::path& destination) {
  return markupPictureFormatOfExtension(destination.extension().string());
}

}  // namespace

MarkupExporter::MarkupExporter(std::shared_ptr<MarkupFlattener> flattener, std::shared_ptr<MarkupFileWriting> files)
    : flattener_(std::move(flattener)), files_(std::move(files)) {}

Task<bool> MarkupExporter::copy(std::filesystem::path picture, std::shared_ptr<MarkupPasteboardWriting> pasteboard) {
  return exporterCopy(flattener_, flattener_->encoded(std::move(picture), MarkupPictureFormat::png),
                      std::move(pasteboard));
}

Task<bool> MarkupExporter::copy(MarkupDocument document, MarkupOriginal original,
                                std::shared_ptr<MarkupPasteboardWriting> pasteboard) {
  return exporterCopy(flattener_,
                      flattener_->encoded(std::move(document), std::move(original), MarkupPictureFormat::png),
                      std::move(pasteboard));
}

Task<Expected<std::filesystem::path, MarkupExportError>> MarkupExporter::fileForDragOut(std::filesystem::path picture) {
  return exporterDragOut(flattener_, files_, flattener_->flattened(std::move(picture)));
}

Task<Expected<std::filesystem::path, MarkupExportError>> MarkupExporter::fileForDragOut(MarkupDocument document,
                                                                                        MarkupOriginal original) {
  return exporterDragOut(flattener_, files_, exporterRendered(flattener_, std::move(document), std::move(original)));
}

Task<Expected<void, MarkupExportError>> MarkupExporter::exportPicture(std::filesystem::path picture,
                                                                      std::filesystem::path destination) {
  // Exporting over the picture would replace the original with its flattened copy, and the stored
  // markup could then be drawn a second time on top. The test comes first because `picture` is
  // moved below.
  if (isSameFile(destination, picture)) return exporterRefused();
  // Worked out in a statement of its own: `destination` is moved in the call below, and the order
  // in which arguments are evaluated is not fixed.
  const MarkupPictureFormat format = exporterFormatOf(destination);
  return exporterExport(flattener_, files_, flattener_->encoded(std::move(picture), format), std::move(destination));
}

Task<Expected<void, MarkupExportError>> MarkupExporter::exportPicture(MarkupDocument document, MarkupOriginal original,
                                                                      std::filesystem::path destination) {
  // Reads the file path out of `original` before that is moved into the encoding.
  if (isSameFile(destination, original.info.fileURL)) return exporterRefused();
  const MarkupPictureFormat format = exporterFormatOf(destination);
  return exporterExport(flattener_, files_, flattener_->encoded(std::move(document), std::move(original), format),
                        std::move(destination));
}

Task<bool> MarkupExporter::hasMarkup(std::filesystem::path picture) {
  return exporterKeeping(flattener_, flattener_->hasMarkup(std::move(picture)));
}

Task<Expected<MarkupFlattened, MarkupExportError>> MarkupExporter::flattened(std::filesystem::path picture) {
  return exporterKeeping(flattener_, flattener_->flattened(std::move(picture)));
}

// Links are resolved in the part of a path that exists, so a destination not yet written can be
// compared too: if /a/link leads to /b, then /a/link/p.png equals /b/p.png.
bool MarkupExporter::isSameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
  const auto resolved = [](const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    // A path that cannot be resolved (a folder on it not readable) is compared as written.
    return error ? absolute : canonical;
  };
  return resolved(first) == resolved(second);
}

}  // namespace quorvel
