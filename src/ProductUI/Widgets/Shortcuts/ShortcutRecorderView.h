#pragma once
// The settings control of a global shortcut: a field showing the combination (as this desktop writes
// key caps, "Ctrl+Shift+5"), which a click turns into a listening field that records the next
// combination typed, and beside it Cancel while listening, Restore Default when the shortcut is not
// the default, or Try Again when the default could not be registered. The key catcher behind the
// field exists only while listening. Every decision is the recording model's; the view holds no state
// of its own.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "ProductUI/Widgets/Shortcuts/ShortcutRecording.h"

namespace quorvel {

class ShortcutKeyCatcher;
class StyledButton;

class ShortcutRecorderView final : public QWidget {
 public:
  explicit ShortcutRecorderView(std::shared_ptr<ShortcutRecording> recording, QWidget* parent = nullptr);
  ~ShortcutRecorderView() override;

  StyledButton* field() const { return field_; }
  // Cancel while recording, Restore Default (or Try Again, for the default) when that can be done;
  // hidden otherwise.
  StyledButton* sideButton() const { return side_; }
  ShortcutKeyCatcher* catcher() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void update();

  std::shared_ptr<ShortcutRecording> recording_;
  StyledButton* field_ = nullptr;
  StyledButton* side_ = nullptr;
  QPointer<ShortcutKeyCatcher> catcher_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
