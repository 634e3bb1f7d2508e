#include "ProductUI/LibraryDetail/LibraryDetailContents.h"

#include <variant>

#include "ProductUI/LibraryDetail/LibraryRecordingDetailView.h"
#include "ProductUI/LibraryDetail/LibrarySeriesDetailView.h"
#include "ProductUI/LibraryDetail/LibraryShotDetailView.h"

namespace quorvel {

LibraryDetailContents LibraryDetailContents::standard() {
  LibraryDetailContents contents;
  contents.picture = [](const std::shared_ptr<LibraryShotDetailModel>& model, const LibraryItem& item,
                        const LibraryDetailContext& context, QWidget* parent) -> LibraryDetailContent* {
    return new LibraryShotDetailView(model, item, context, parent);
  };
  contents.recording = [](const std::shared_ptr<LibraryRecordingDetailModel>& model, const LibraryItem& item,
                          const LibraryDetailContext& context, QWidget* parent) -> LibraryDetailContent* {
    return new LibraryRecordingDetailView(model, item, context, parent);
  };
  contents.series = [](const std::shared_ptr<LibrarySeriesDetailModel>& model, const LibraryItem& item,
                       const LibraryDetailContext& context, QWidget* parent) -> LibraryDetailContent* {
    return new LibrarySeriesDetailView(model, item, context, parent);
  };
  return contents;
}

bool LibraryDetailContents::canShow(LibraryItemKind kind) const {
  return kind != LibraryItemKind::recording || static_cast<bool>(recording);
}

LibraryDetailContent* LibraryDetailContents::make(const LibraryDetailModels::Detail& detail, const LibraryItem& item,
                                                  const LibraryDetailContext& context, QWidget* parent) const {
  if (const auto* shot = std::get_if<LibraryDetailModels::Picture>(&detail)) {
    return picture ? picture(*shot, item, context, parent) : nullptr;
  }
  if (const auto* movie = std::get_if<LibraryDetailModels::Recording>(&detail)) {
    return recording ? recording(*movie, item, context, parent) : nullptr;
  }
  const auto& pictures = std::get<LibraryDetailModels::Series>(detail);
  return series ? series(pictures, item, context, parent) : nullptr;
}

}  // namespace quorvel
