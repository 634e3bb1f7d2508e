/*
 * Turns the series indicator into a status item's title, symbol, label and help, and passes the
 * result, or nothing when no series is to be shown, to the shared base class.
 */
#include "ProductUI/Presentation/SeriesStatusItem.h"

#include <utility>

#include "ProductUI/Models/Series/SeriesTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

SeriesStatusItem::SeriesStatusItem(std::unique_ptr<RecordingControlsShowing> controls, std::optional<QString> mark,
                                   std::shared_ptr<StatusItemHost> host)
    : ControlledStatusItem(std::move(controls), std::move(host)), mark_(std::move(mark)) {}

StatusItemLook SeriesStatusItem::look(const SeriesIndicator& indicator, const std::optional<QString>& mark) {
  // A given mark replaces the symbol whatever the indicator says, while the recording's item also
  // asks its indicator first. The order of the values is that of the look's fields.
  return {
      shown(L10n::Series::indicatorTitle(indicator)),
      mark.value_or(QString::fromUtf8(SeriesIndicator::symbolName.data(), SeriesIndicator::symbolName.size())),
      shown(L10n::Series::indicatorLabel(indicator)),
      shown(L10n::Series::indicatorHelp()),
  };
}

void SeriesStatusItem::show(const std::optional<SeriesIndicator>& indicator) {
  showLook(indicator ? std::optional(look(*indicator, mark_)) : std::nullopt);
}

}  // namespace quorvel
