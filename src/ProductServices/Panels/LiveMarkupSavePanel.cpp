#include "ProductServices/Panels/LiveMarkupSavePanel.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>
#include <algorithm>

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

// The format's own suffix, then the type's other suffixes that name the same format when the copy is
// written ("jpeg" beside "jpg"; not "jpe", which would be written as PNG).
std::vector<std::string> markupPanelSuffixes(MarkupPictureFormat format, const QMimeType& type) {
  std::vector<std::string> suffixes{std::string(fileExtension(format))};
  for (const QString& pattern : type.globPatterns()) {
    if (!pattern.startsWith(QStringLiteral("*."))) continue;
    const std::string suffix = pattern.mid(2).toLower().toStdString();
    if (markupPictureFormatOfExtension(suffix) == format && std::ranges::find(suffixes, suffix) == suffixes.end()) {
      suffixes.push_back(suffix);
    }
  }
  return suffixes;
}

}  // namespace

Task<std::optional<std::filesystem::path>> LiveMarkupSavePanel::chooseSaveLocation(std::string suggestedName,
                                                                                   MarkupPictureFormat format) {
  std::vector<MarkupPictureFormat> order{format};
  for (const MarkupPictureFormat other : allMarkupPictureFormats) {
    if (other != format) order.push_back(other);
  }
  SavePanelRequest request;
  request.host = window_->host();
  request.suggestedName = std::move(suggestedName);
  request.folder = shotsFolder_->shotsFolder();
  const QMimeDatabase types;
  for (const MarkupPictureFormat each : order) {
    const QMimeType type = types.mimeTypeForName(QString::fromLatin1(markupPanelMimeType(each)));
    // A type the desktop does not know is left out.
    if (!type.isValid()) continue;
    request.filters.push_back({type.comment().toStdString(), markupPanelSuffixes(each, type)});
  }
  co_return co_await runSavePanel(std::move(request));
}

}  // namespace quorvel
