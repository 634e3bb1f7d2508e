#pragma once
// Draws one series notice on the shared notice card: Return chooses the default button, Escape the
// cancel button (the only button but the default one in the reminder, otherwise OK).
#include <functional>
#include <string>

#include "ProductUI/Models/Series/SeriesNotice.h"
#include "ProductUI/Presentation/NoticeCard.h"

namespace quorvel {

class SeriesNoticeView final : public NoticeCard {
 public:
  SeriesNoticeView(SeriesNotice notice, const std::string& productName,
                   std::function<void(SeriesNotice::Action)> perform, QWidget* parent = nullptr);

  const SeriesNotice& notice() const { return notice_; }

  static Palette::Token symbolToken(SeriesNotice::Tone tone) { return toneToken(tone); }

 private:
  SeriesNotice notice_;
};

}  // namespace quorvel
