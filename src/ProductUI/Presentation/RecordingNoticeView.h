#pragma once
// Draws one recording notice on the shared notice card: Return chooses the last button, Escape Cancel
// on a question and OK on the others.
#include <functional>
#include <string>

#include "ProductUI/Models/Recording/RecordingNotice.h"
#include "ProductUI/Presentation/NoticeCard.h"

namespace quorvel {

class RecordingNoticeView final : public NoticeCard {
 public:
  RecordingNoticeView(RecordingNotice notice, const std::string& productName,
                      std::function<void(RecordingNotice::Action)> perform, QWidget* parent = nullptr);

  const RecordingNotice& notice() const { return notice_; }

 private:
  RecordingNotice notice_;
};

}  // namespace quorvel
