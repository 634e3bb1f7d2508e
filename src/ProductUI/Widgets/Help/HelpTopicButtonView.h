#pragma once
// One row of the help window's topic list: the topic's title on a rounded band that fills while the
// topic is shown. It takes the keyboard by Tab only and shows the shared focus ring then; Space picks it.
#include <QAbstractButton>

#include <functional>

namespace quorvel {

class HelpTopicButtonView final : public QAbstractButton {
 public:
  static constexpr double cornerRadius = 7;

  HelpTopicButtonView(const QString& title, bool isSelected, std::function<void()> action, QWidget* parent = nullptr);

  bool isSelected() const { return isChecked(); }
  void setSelected(bool selected);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont titleFont() const;
};

}  // namespace quorvel
