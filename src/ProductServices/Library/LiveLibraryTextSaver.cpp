/*
 * Asks for a destination first and touches the disk only once there is one. `save` awaits
 * `choose_`, the dialog unless another chooser was given, passes the path to `writeWhole` and
 * turns the two results into cancelled, saved or failed.
 */
#include "ProductServices/Library/LiveLibraryTextSaver.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSaveFile>
#include <QString>
#include <utility>

#include "ProductServices/Panels/SavePanel.h"

namespace quorvel {
namespace {

bool writeWhole(const std::filesystem::path& file, const std::string& text) {
  QSaveFile saved(QString::fromStdString(file.string()));
  if (!saved.open(QIODevice::WriteOnly)) return false;
  // A short write counts as a failure, as on a full disk; cancelling discards the temporary file
  // that took the bytes.
  if (saved.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    saved.cancelWriting();
    return false;
  }
  // Only here does the new content take the destination's name, so the result of the commit
  // decides the outcome.
  return saved.commit();
}

}  // namespace

Task<std::optional<std::filesystem::path>> LiveLibraryTextSaver::chooseWithDialog(std::string suggestedName) {
  const QMimeType plainText = QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain"));
  SavePanelRequest request;
  request.host = QApplication::activeWindow();
  request.suggestedName = std::move(suggestedName);
  // The filter's label is the MIME database's own description of plain text.
  request.filters = {{plainText.comment().toStdString(), {"txt"}}};
  co_return co_await runSavePanel(std::move(request));
}

Task<LibraryTextSaveOutcome> LiveLibraryTextSaver::save(std::string text, std::string suggestedName) {
  Task<std::optional<std::filesystem::path>> choosing = choose_(std::move(suggestedName));
  const std::optional<std::filesystem::path> file = co_await std::move(choosing);
  if (!file) co_return LibraryTextSaveOutcome::cancelled;
  co_return writeWhole(*file, text) ? LibraryTextSaveOutcome::saved : LibraryTextSaveOutcome::failed;
}

}  // namespace quorvel
