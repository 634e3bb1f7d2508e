#pragma once
// Which view shows which kind of detail model: the frame asks here for the content of the model that
// the detail models gave it. Each maker receives the model, the item as the library knows it now and
// what every detail view shares.
#include <functional>
#include <memory>

#include "ProductUI/LibraryDetail/LibraryDetailContent.h"
#include "ProductUI/Models/Detail/LibraryDetailModels.h"
#include "ProductUI/Models/Texts/Calendar.h"
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"
#include "ProductUI/Widgets/Library/LibraryKeysRoute.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

struct LibraryDetailContext {
  Executor* main = nullptr;
  // For work off the main thread (scaling pictures).
  Executor* work = nullptr;
  std::shared_ptr<LibraryThumbnailCache> thumbnails;
  Calendar calendar;
  // The library window's keyboard route, for views that take the keys.
  LibraryKeysFocus::RouteSource keys;
};

struct LibraryDetailContents {
  template <class Model>
  using Maker = std::function<LibraryDetailContent*(const std::shared_ptr<Model>& model, const LibraryItem& item,
                                                    const LibraryDetailContext& context, QWidget* parent)>;

  Maker<LibraryShotDetailModel> picture;
  Maker<LibraryRecordingDetailModel> recording;
  Maker<LibrarySeriesDetailModel> series;

  // The application's views for every kind.
  static LibraryDetailContents standard();

  // A recording's model starts its player, so a recording is opened only when a view will show it.
  bool canShow(LibraryItemKind kind) const;
  // None when no maker is given for the model's kind.
  LibraryDetailContent* make(const LibraryDetailModels::Detail& detail, const LibraryItem& item,
                             const LibraryDetailContext& context, QWidget* parent) const;
};

}  // namespace quorvel
