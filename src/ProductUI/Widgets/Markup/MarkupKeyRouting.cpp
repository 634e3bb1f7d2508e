#include "ProductUI/Widgets/Markup/MarkupKeyRouting.h"

#include <QKeyEvent>

#include <cstdint>
#include <optional>
#include <string>

#include "ProductUI/Widgets/Panels/KeyEventCodes.h"

namespace quorvel {
namespace {

// Any key without an abstract code: the models read it by its character.
constexpr std::uint16_t markupTypingKey = 0xFFFF;

// What the key types without modifiers, as near as Qt tells it: the character of its Qt key, which Ctrl
// and Alt leave alone (a control character or an empty text otherwise). None for a key that types
// nothing.
std::optional<std::string> keyCharacters(const QKeyEvent& event) {
  const int key = event.key();
  if (key <= 0 || key >= Qt::Key_Escape) return std::nullopt;
  const char32_t scalar = static_cast<char32_t>(key);
  return QString::fromUcs4(&scalar, 1).toStdString();
}

struct MarkupKeyPress {
  std::uint16_t code;
  std::optional<std::string> characters;
  bool shift;
  bool option;
  bool command;
  bool control;

  std::optional<MarkupKey> key() const { return MarkupKey::fromKeyEvent(code, characters, shift, option, command, control); }
  std::optional<MarkupCommand> windowCommand() const {
    return markupCommandFromKeyEvent(code, characters, shift, option, command, control);
  }
};

MarkupKeyPress markupKeyPress(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return {static_cast<std::uint16_t>(keyCodeOfKeyEvent(event).value_or(markupTypingKey)),
          keyCharacters(event),
          // Qt names Shift+Tab by its own key, sometimes without the modifier.
          modifiers.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab,
          modifiers.testFlag(Qt::AltModifier),
          modifiers.testFlag(Qt::ControlModifier),
          modifiers.testFlag(Qt::MetaModifier)};
}

}  // namespace

bool MarkupKeyRouting::route(const QKeyEvent& event) const {
  const MarkupKeyPress press = markupKeyPress(event);
  const std::optional<MarkupKey> key = press.key();
  if (!press.command) {
    if (!key) return false;
    if (key->kind == MarkupKey::Kind::tab && !canvasHasKeys()) return false;
    if (event.isAutoRepeat() && !key->repeats()) return true;
    return onKey && onKey(*key);
  }
  if (key) {
    if (event.isAutoRepeat()) return true;
    return onKey && onKey(*key);
  }
  const std::optional<MarkupCommand> command = press.windowCommand();
  return command && onCommand && onCommand(*command);
}

}  // namespace quorvel
