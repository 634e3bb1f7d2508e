#pragma once
// A package's licence text on the help page: plain text, never read as markup, that can be selected
// and copied and opens nothing, a web address included. It keeps its one text document and lays it out
// again only when its width changes, and it is exactly as tall as its text at that width, so the page
// scrolls rather than the text.
#include <QTextEdit>

namespace quorvel {

class LicenceTextView final : public QTextEdit {
 public:
  LicenceTextView(const QString& text, QWidget* parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace quorvel
