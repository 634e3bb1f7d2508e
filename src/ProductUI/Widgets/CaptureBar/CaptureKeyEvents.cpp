#include "ProductUI/Widgets/CaptureBar/CaptureKeyEvents.h"

#include <QKeyEvent>

#include <cstdint>
#include <string>

#include "ProductUI/Widgets/Panels/KeyEventCodes.h"

namespace quorvel {
namespace {

// Any key without an abstract code: the model reads it by its characters.
constexpr std::uint16_t typingKey = 0xFFFF;

// The key's own letter or number, so that Shift does not change it.
std::optional<std::string> characters(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return QString(QChar(key)).toLower().toStdString();
  }
  return std::nullopt;
}

}  // namespace

std::optional<CaptureKey> captureKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return CaptureKey::fromKeyEvent(static_cast<std::uint16_t>(keyCodeOfKeyEvent(event).value_or(typingKey)),
                                  characters(event.key()), modifiers.testFlag(Qt::ShiftModifier),
                                  modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::MetaModifier),
                                  modifiers.testFlag(Qt::ControlModifier));
}

}  // namespace quorvel
