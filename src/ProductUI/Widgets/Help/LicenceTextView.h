#pragma once
// A package's licence text on the help page: plain text, never read as markup, that can be selected with
// the pointer or all at once and copied, and that opens nothing, a web address included. It keeps its
// one text document, lays it out only when the view is given a new width, and takes the height of its
// text at that width, so the page scrolls rather than the text. Asking its height at other widths, as
// layouts do, would lay the text out for each of them. A page holds a few dozen of them, so it
// draws the document itself instead of carrying a text editor each.
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace quorvel {

class LicenceTextView final : public QWidget {
 public:
  LicenceTextView(const QString& text, QWidget* parent = nullptr);

  QString toPlainText() const { return document_.toPlainText(); }
  QString selectedText() const;
  const QTextDocument& document() const { return document_; }
  void selectAll();
  // Puts the selection on the clipboard.
  void copy() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int positionAt(const QPointF& point) const;

  QTextDocument document_;
  QTextCursor selection_;
};

}  // namespace quorvel
