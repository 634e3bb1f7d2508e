#pragma once
// A named shortcut on a rounded band: the name at the leading edge, the shortcut's key caps at the
// trailing one, or a warning in their place when the shortcut is not registered.
#include <QWidget>

#include <optional>

#include "ProductUI/Models/Settings/ShortcutKeys.h"
#include "ProductUI/Models/Texts/LocalizedText.h"

class QLabel;

namespace quorvel {

class KeyCapsView;

class ShortcutRowView final : public QWidget {
 public:
  static constexpr double cornerRadius = 8;

  ShortcutRowView(const LocalizedText& name, const std::optional<ShortcutKeys>& keys, QWidget* parent = nullptr);

  QLabel* name() const { return name_; }
  // The caps, or none when the shortcut is not registered.
  KeyCapsView* keyCaps() const { return keyCaps_; }
  // The warning shown in place of the caps, or none.
  QLabel* notRegistered() const { return notRegistered_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* name_ = nullptr;
  KeyCapsView* keyCaps_ = nullptr;
  QLabel* notRegistered_ = nullptr;
};

}  // namespace quorvel
