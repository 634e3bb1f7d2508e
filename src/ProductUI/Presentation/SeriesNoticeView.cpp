/*
 * Fills a notice card from a series notice and translates the card's button index back into the
 * action passed to the caller's function.
 */
#include "ProductUI/Presentation/SeriesNoticeView.h"

#include <utility>

#include "ProductUI/Models/Series/SeriesTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

NoticeCard::Content seriesNoticeContent(const SeriesNotice& notice, const std::string& productName) {
  NoticeCard::Content content;
  // The length is passed along, so the symbol name needs no terminating null.
  content.symbol = QString::fromUtf8(notice.symbolName().data(), static_cast<qsizetype>(notice.symbolName().size()));
  content.symbolToken = NoticeCard::toneToken(notice.tone());
  content.heading = shown(L10n::Series::heading(notice.heading()));
  content.sentence = shown(L10n::Series::sentence(notice, productName));
  if (const auto note = L10n::Series::note(notice)) content.note = shown(*note);
  content.setButtons(notice.actions(), notice.defaultAction(), notice.cancelAction(),
                     [](SeriesNotice::Action action) { return shown(L10n::Series::action(action)); });
  return content;
}

}  // namespace

// The content and the action list are taken from the parameter while the base is built, which
// comes before notice_ takes it over by move. The callback owns its copy of the list, so it does
// not depend on the notice_ member, and an empty perform function makes a click do nothing.
SeriesNoticeView::SeriesNoticeView(SeriesNotice notice, const std::string& productName,
                                   std::function<void(SeriesNotice::Action)> perform, QWidget* parent)
    : NoticeCard(
          seriesNoticeContent(notice, productName),
          [actions = notice.actions(), perform = std::move(perform)](std::size_t index) {
            if (perform) perform(actions[index]);
          },
          parent),
      notice_(std::move(notice)) {}

}  // namespace quorvel
