#include "ProductServices/Panels/LiveMarkupSavePanel.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>

namespace quorvel {
namespace {

const char* markupPanelMimeType(MarkupPictureFormat format) {
  switch (format) {
    case MarkupPictureFormat::png:
      return "image/png";
    case MarkupPictureFormat::jpeg:
      return "image/jpeg";
    case MarkupPictureFormat::heic:
      return "image/heic";
  }
  return "image/png";
}

}  // namespace

Task<std::optional<std::filesystem::path>> LiveMarkupSavePanel::chooseSaveLocation(std::string suggestedName,
                                                                                   MarkupPictureFormat format) {
  std::vector<MarkupPictureFormat> order{format};
  for (const MarkupPictureFormat other : allMarkupPictureFormats) {
    if (other != format) order.push_back(other);
  }
  SavePanelRequest request;
  request.host = window ? window() : nullptr;
  request.suggestedName = std::move(suggestedName);
  const QMimeDatabase types;
  for (const MarkupPictureFormat each : order) {
    const QMimeType type = types.mimeTypeForName(QString::fromLatin1(markupPanelMimeType(each)));
    // A type the desktop does not know is left out.
    if (!type.isValid()) continue;
    const QString text = type.comment() + QStringLiteral(" (") + type.globPatterns().join(u' ') + QStringLiteral(")");
    request.filters.push_back({text.toStdString(), std::string(fileExtension(each))});
  }
  co_return co_await runSavePanel(std::move(request));
}

}  // namespace quorvel
