/*
 * Turns a recording notice into the texts, symbol and buttons of a notice card, and turns the
 * index of a chosen button back into the notice's action for the caller.
 */
#include "ProductUI/Presentation/RecordingNoticeView.h"

#include <utility>

#include "ProductUI/Models/Recording/RecordingTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

NoticeCard::Content recordingNoticeContent(const RecordingNotice& notice, const std::string& productName) {
  NoticeCard::Content content;
  content.symbol = QString::fromUtf8(notice.symbolName().data(), static_cast<qsizetype>(notice.symbolName().size()));
  content.symbolToken = NoticeCard::toneToken(notice.tone());
  content.heading = shown(L10n::Recording::heading(notice.heading()));
  content.sentence = shown(L10n::Recording::sentence(notice, productName));
  if (const auto note = L10n::Recording::note(notice, productName)) content.note = shown(*note);
  content.setButtons(notice.actions(), notice.defaultAction(), notice.cancelAction(),
                     [](RecordingNotice::Action action) { return shown(L10n::Recording::action(action)); });
  return content;
}

}  // namespace

// The base is built before notice_, so the card's content and the copied action list are both read
// before the parameter is moved from. The card reports only an index; it is looked up in a copy of
// the list that setButtons() was given, so both must keep the same order.
RecordingNoticeView::RecordingNoticeView(RecordingNotice notice, const std::string& productName,
                                         std::function<void(RecordingNotice::Action)> perform, QWidget* parent)
    : NoticeCard(
          recordingNoticeContent(notice, productName),
          [actions = notice.actions(), perform = std::move(perform)](std::size_t index) {
            if (perform) perform(actions[index]);
          },
          parent),
      notice_(std::move(notice)) {}

}  // namespace quorvel
