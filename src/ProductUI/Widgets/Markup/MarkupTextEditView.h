#pragma once
// The live entry of a text annotation, laid over the canvas at the annotation's place: plain text
// only, frameless and transparent, one line per line feed, as large as its text. Return, Enter, Tab
// and Backtab commit the text and Escape cancels it, through the callbacks when set; every other key
// is the field's own.
#include <QColor>
#include <QTextEdit>

#include <functional>

namespace quorvel {

class MarkupTextEditView final : public QTextEdit {
 public:
  explicit MarkupTextEditView(QWidget* parent = nullptr);

  // Resizes the field to hold its whole text and the caret after it.
  void fitToText();
  // The colour of the text and of the caret.
  void setInk(const QColor& ink);

  std::function<void()> onCommit;
  std::function<void()> onCancel;

  static constexpr int smallestSide = 4;
  static constexpr int caretWidth = 1;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor ink_;
};

}  // namespace quorvel
