#include "ProductUI/Widgets/CaptureBar/CaptureKeyEvents.h"

#include <QKeyEvent>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "ProductUI/Widgets/Panels/ScanCodeKeys.h"

namespace quorvel {
namespace {

// The abstract codes of the keys the capture bar reads by their key rather than by what they type.
constexpr std::array<std::pair<int, std::uint16_t>, 7> namedKeys{{
    {Qt::Key_Return, 36},
    {Qt::Key_Enter, 76},
    {Qt::Key_Escape, 53},
    {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},
    {Qt::Key_Down, 125},
    {Qt::Key_Up, 126},
}};

// Any other key: the model reads it by its characters.
constexpr std::uint16_t typingKey = 0xFFFF;

std::uint16_t keyCodeOfQtKey(int key) {
  for (const auto& [qtKey, code] : namedKeys) {
    if (qtKey == key) return code;
  }
  return typingKey;
}

// The key's own letter or number, so that Shift does not change it.
std::optional<std::string> characters(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return QString(QChar(key)).toLower().toStdString();
  }
  return std::nullopt;
}

// On X11 by the key's place on the keyboard; the offscreen platform's events carry no key number.
std::uint16_t keyCode(const QKeyEvent& event) {
  if (event.nativeScanCode() != 0) {
    if (const std::optional<std::uint32_t> code = keyCodeOfScanCode(event.nativeScanCode())) {
      return static_cast<std::uint16_t>(*code);
    }
  }
  return keyCodeOfQtKey(event.key());
}

}  // namespace

std::optional<CaptureKey> captureKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return CaptureKey::fromKeyEvent(keyCode(event), characters(event.key()), modifiers.testFlag(Qt::ShiftModifier),
                                  modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::MetaModifier),
                                  modifiers.testFlag(Qt::ControlModifier));
}

}  // namespace quorvel
