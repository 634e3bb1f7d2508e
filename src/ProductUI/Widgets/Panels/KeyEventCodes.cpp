/*
 * Translates between Qt key events and abstract key codes. An event's scan code is tried first;
 * its Qt key, looked up among the named keys and then among the characters of a US keyboard, is
 * the fallback. The way back searches the same tables and runs a typing key through the forward
 * lookup again before answering.
 */
#include "ProductUI/Widgets/Panels/KeyEventCodes.h"

#include <QKeyEvent>

#include <array>
#include <string>
#include <utility>

#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBar/Keys/KeyName.h"
#include "ProductUI/Widgets/Panels/ScanCodeKeys.h"

namespace quorvel {
namespace {

// Searched from the top in both directions: tab stands twice, so its code gives Key_Tab back only
// while that row precedes Key_Backtab.
constexpr std::array<std::pair<int, NamedKey>, 17> namedQtKeys{{
    {Qt::Key_Space, NamedKey::space},
    {Qt::Key_Return, NamedKey::returnKey},
    {Qt::Key_Enter, NamedKey::enter},
    {Qt::Key_Tab, NamedKey::tab},
    {Qt::Key_Backtab, NamedKey::tab},
    {Qt::Key_Backspace, NamedKey::deleteKey},
    {Qt::Key_Delete, NamedKey::forwardDelete},
    {Qt::Key_Escape, NamedKey::escape},
    {Qt::Key_Home, NamedKey::home},
    {Qt::Key_End, NamedKey::end},
    {Qt::Key_PageUp, NamedKey::pageUp},
    {Qt::Key_PageDown, NamedKey::pageDown},
    {Qt::Key_Left, NamedKey::leftArrow},
    {Qt::Key_Right, NamedKey::rightArrow},
    {Qt::Key_Up, NamedKey::upArrow},
    {Qt::Key_Down, NamedKey::downArrow},
    {Qt::Key_Print, NamedKey::print},
}};

// The codes below 128 that a US keyboard types a character with.
constexpr std::uint32_t typingKeyCodeLimit = 128;

const AnsiKeyLabels& usKeyLabels() {
  static const AnsiKeyLabels labels;
  return labels;
}

std::optional<std::uint32_t> keyCodeOfQtKey(int key) {
  for (const auto& [qtKey, named] : namedQtKeys) {
    if (qtKey == key) return keyCode(named);
  }
  if (key <= 0 || key > 0x7E) return std::nullopt;
  // Qt::Key_A is 0x41, a capital, so it is lowered to "a" before it is compared with the labels.
  const std::string typed = QString(QChar(key)).toLower().toStdString();
  const AnsiKeyLabels& labels = usKeyLabels();
  for (std::uint32_t code = 0; code < typingKeyCodeLimit; ++code) {
    if (labels.character(code) == typed) return code;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> keyCodeOfKeyEvent(const QKeyEvent& event) {
  if (event.nativeScanCode() != 0) {
    // A scan code without an abstract code does not end the search: the Qt key is still tried.
    if (const std::optional<std::uint32_t> code = keyCodeOfScanCode(event.nativeScanCode())) return code;
  }
  return keyCodeOfQtKey(event.key());
}

std::optional<int> qtKeyOfKeyCode(std::uint32_t code) {
  for (const auto& [qtKey, named] : namedQtKeys) {
    if (keyCode(named) == code) return qtKey;
  }
  if (code >= typingKeyCodeLimit) return std::nullopt;
  const std::optional<std::string> typed = usKeyLabels().character(code);
  if (!typed || typed->size() != 1) return std::nullopt;
  // Qt names a letter's key by its capital. A character that several keys type (a keypad digit) names
  // the first of them only.
  const int key = QChar(typed->front()).toUpper().unicode();
  // The forward search stops at the lowest code that types the character, so a higher one fails
  // here.
  if (keyCodeOfQtKey(key) != code) return std::nullopt;
  return key;
}

}  // namespace quorvel
