#pragma once
// The keys of a shortcut drawn as key caps: one cap per modifier in its Linux name ("Ctrl", "Shift"),
// then the key. Painted, not built of labels, so a screen reader meets one piece of text that names the
// keys in words.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "ProductUI/Models/Settings/ShortcutKeys.h"

namespace quorvel {

class KeyCapsView final : public QWidget {
 public:
  static constexpr int capSpacing = 4;
  static constexpr int capPadding = 6;
  static constexpr int minimumCapSide = 26;
  static constexpr double capCornerRadius = 6;

  explicit KeyCapsView(const ShortcutKeys& keys, QWidget* parent = nullptr);

  const QStringList& capTexts() const { return texts_; }
  // Where each cap is drawn, in the order of capTexts().
  const std::vector<QRect>& capRects() const { return rects_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList texts_;
  std::vector<QRect> rects_;
};

}  // namespace quorvel
