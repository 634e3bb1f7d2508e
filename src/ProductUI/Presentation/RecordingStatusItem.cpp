/*
 * Turns a recording indicator into the look of a status item and hands that look, or none when
 * there is no recording to show, to the shared base class.
 */
#include "ProductUI/Presentation/RecordingStatusItem.h"

#include <utility>

#include "ProductUI/Models/Recording/RecordingTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

RecordingStatusItem::RecordingStatusItem(std::unique_ptr<RecordingControlsShowing> controls,
                                         std::optional<QString> mark, std::shared_ptr<StatusItemHost> host, QMenu* menu)
    : ControlledStatusItem(std::move(controls), std::move(host), menu), mark_(std::move(mark)) {}

StatusItemLook RecordingStatusItem::look(const RecordingIndicator& indicator, const std::optional<QString>& mark) {
  const auto symbol = indicator.symbolName();
  // The values are positional: title, symbol, label, help. Without a clock the title is empty,
  // which makes StatusChip leave out the gap after its dot. The mark needs both an indicator that
  // asks for it and a mark given at construction; otherwise the indicator's symbol is used.
  return {
      QString::fromStdString(indicator.clock().value_or(std::string())),
      indicator.showsRecordingMark() && mark ? *mark
                                             : QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())),
      QString::fromStdString(L10n::Recording::indicatorLabel(indicator, TextLocale::current())),
      shown(L10n::Recording::indicatorHelp()),
  };
}

void RecordingStatusItem::show(const std::optional<RecordingIndicator>& indicator) {
  showLook(indicator ? std::optional(look(*indicator, mark_)) : std::nullopt);
}

}  // namespace quorvel
