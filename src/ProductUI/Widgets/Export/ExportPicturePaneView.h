#pragma once
// The upper pane of the export window: the preview player's picture on the fill, 12 points in from
// each side; the message that the picture is unavailable once the player has failed; or, for a window
// made without a picture source, the film symbol. The same sink asked for again changes nothing; another
// one takes the place of the old, its current frame painted at once.
#include <QWidget>

#include <memory>

#include "QuorvelCore/Concurrency/Observers.h"

class QStackedLayout;

namespace quorvel {

class ExportPicturing;
class ExportWindowModel;
class TokenLabel;
class TokenSymbol;
class VideoFrameView;

class ExportPicturePaneView final : public QWidget {
 public:
  // `picture` may be null.
  ExportPicturePaneView(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportPicturing> picture,
                        QWidget* parent = nullptr);
  ~ExportPicturePaneView() override;

  void sync();

  enum class Content { picture, unavailable, placeholder };
  Content content() const;
  VideoFrameView* frameView() const { return frame_; }
  TokenLabel* message() const { return message_; }
  TokenSymbol* placeholder() const { return placeholder_; }

  static constexpr int picturePadding = 12;
  static constexpr int messagePadding = 24;
  static constexpr int widestMessage = 560;
  static constexpr int symbolSide = 34;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::shared_ptr<ExportWindowModel> model_;
  const std::shared_ptr<ExportPicturing> picture_;
  QStackedLayout* stack_ = nullptr;
  QWidget* picturePage_ = nullptr;
  QWidget* messagePage_ = nullptr;
  QWidget* placeholderPage_ = nullptr;
  VideoFrameView* frame_ = nullptr;
  TokenLabel* message_ = nullptr;
  TokenSymbol* placeholder_ = nullptr;
  Observers::Token token_;
};

}  // namespace quorvel
