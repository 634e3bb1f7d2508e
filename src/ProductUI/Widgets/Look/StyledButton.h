#pragma once
// A push button painted by one of the capture button styles. Its whole shape takes clicks, it takes
// focus only from the keyboard, and it carries the focus ring in its style's shape.
#include <QAbstractButton>

#include <memory>

#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"

namespace quorvel {

class StyledButton final : public QAbstractButton {
 public:
  StyledButton(ButtonLabel label, std::unique_ptr<CaptureButtonStyle> style, QWidget* parent = nullptr);
  ~StyledButton() override;

  const ButtonLabel& label() const { return label_; }
  void setLabel(ButtonLabel label);
  const CaptureButtonStyle& buttonStyle() const { return *style_; }
  // A view changes a selected or on state by giving a new style.
  void setButtonStyle(std::unique_ptr<CaptureButtonStyle> style);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr double ringLineWidth = 3;
  static constexpr int ringInset = 3;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;

 private:
  void applySizePolicy();

  ButtonLabel label_;
  std::unique_ptr<CaptureButtonStyle> style_;
};

}  // namespace quorvel
