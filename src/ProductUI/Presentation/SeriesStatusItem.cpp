#include "ProductUI/Presentation/SeriesStatusItem.h"

#include <utility>

#include "ProductUI/Models/Texts/SeriesTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

SeriesStatusItem::SeriesStatusItem(std::unique_ptr<RecordingControlsShowing> controls, std::optional<QString> mark,
                                   std::shared_ptr<StatusItemHost> host)
    : controls_(std::move(controls)), mark_(std::move(mark)), host_(std::move(host)) {}

StatusItemLook SeriesStatusItem::look(const SeriesIndicator& indicator, const std::optional<QString>& mark) {
  return {
      shown(L10n::Series::indicatorTitle(indicator)),
      mark.value_or(QString::fromUtf8(SeriesIndicator::symbolName.data(), SeriesIndicator::symbolName.size())),
      shown(L10n::Series::indicatorLabel(indicator)),
      shown(L10n::Series::indicatorHelp()),
  };
}

void SeriesStatusItem::show(const std::optional<SeriesIndicator>& indicator) {
  if (!indicator) {
    controls_->close();
    menuBar_.item.reset();
    return;
  }
  if (!menuBar_.item) menuBar_.item = host_->makeItem([this] { toggleControls(); });
  if (!menuBar_.item) return;
  menuBar_.item->update(look(*indicator, mark_));
}

void SeriesStatusItem::toggleControls() {
  if (controls_->isShown()) {
    controls_->close();
  } else if (menuBar_.item) {
    controls_->show(menuBar_.item->anchor());
  }
}

}  // namespace quorvel
