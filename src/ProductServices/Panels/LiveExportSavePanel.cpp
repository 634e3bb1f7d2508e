/*
 * Runs the shared save dialog with a single MPEG-4 filter and turns the answer into an export
 * destination, or none when no file was chosen.
 */
#include "ProductServices/Panels/LiveExportSavePanel.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <system_error>

#include "ProductServices/Files/UserFolders.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"

namespace quorvel {

Task<std::optional<ExportDestination>> LiveExportSavePanel::chooseMovieDestination(std::string suggestedName) {
  // The type's description from the MIME database names the filter entry.
  const QString kind = QMimeDatabase().mimeTypeForName(QStringLiteral("video/mp4")).comment();
  SavePanelRequest request{
      .host = window_->host(),
      .suggestedName = std::move(suggestedName),
      .folder = UserFolders::movies(),
      .message = L10n::Export::saveMessage().resolved(),
      .filters = {{kind.toStdString(), {"mp4"}}},
  };
  const std::optional<std::filesystem::path> file = co_await runSavePanel(std::move(request));
  if (!file) co_return std::nullopt;
  std::error_code error;
  // This overload does not throw; a check that fails counts as not existing.
  const bool exists = std::filesystem::exists(*file, error);
  co_return ExportDestination::chosen(*file, exists);
}

}  // namespace quorvel
