#pragma once
// One line of plain text that gives way to its neighbours by cutting out its middle, so that both the
// start and the end of a long file name stay readable. Screen readers get the whole text.
#include <QLabel>
#include <QString>

namespace quorvel {

class MiddleElidedLabel final : public QLabel {
 public:
  explicit MiddleElidedLabel(QWidget* parent = nullptr);

  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refit();

  QString full_;
};

}  // namespace quorvel
