#pragma once
// A key press as the capture bar model reads it: Return, keypad Enter, Escape and the arrows by their
// key, any other key by the letter or number it types (lower-cased, whatever Shift does to it).
// Alt is the option modifier, Super the command one; with Super or Control held there is none, so the
// desktop's shortcuts pass by.
#include <optional>

#include "CaptureBar/Keys/CaptureKey.h"

class QKeyEvent;

namespace quorvel {

std::optional<CaptureKey> captureKey(const QKeyEvent& event);

}  // namespace quorvel
