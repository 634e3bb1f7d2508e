#pragma once
// One licence text in a box of fixed height on a rounded band of the fill colour: selectable, wrapped
// at the box's width and scrolling inside it, read to a screen reader under the package's name.
#include <QWidget>

class QPlainTextEdit;

namespace quorvel {

class LicenceTextBox final : public QWidget {
 public:
  static constexpr int boxHeight = 150;
  static constexpr double cornerRadius = 8;
  static constexpr int padding = 10;

  LicenceTextBox(const QString& text, const QString& accessibleName, QWidget* parent = nullptr);

  QPlainTextEdit* text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace quorvel
