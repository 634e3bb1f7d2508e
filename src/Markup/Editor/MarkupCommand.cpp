/*
 * Holds two separate mappings: letter() gives the plain key of a command, and
 * markupCommandFromKeyEvent() reads presses made with the `command` flag.
 */
#include "Markup/Editor/MarkupCommand.h"

#include "CaptureBar/Keys/KeyName.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {

std::optional<std::string_view> letter(MarkupCommand command) {
  switch (command) {
    case MarkupCommand::saveCopy:
      return "s";
    case MarkupCommand::share:
      return "e";
    case MarkupCommand::revert:
      return "r";
    default:
      return std::nullopt;
  }
}

std::optional<MarkupCommand> markupCommandFromKeyEvent(std::uint16_t keyCode,
                                                       const std::optional<std::string>& characters, bool shift,
                                                       bool option, bool command, bool control) {
  if (!command || control || option) return std::nullopt;
  // Matched by key code, ahead of the check for characters, so done needs none.
  if (keyCode == quorvel::keyCode(NamedKey::enter) || keyCode == quorvel::keyCode(NamedKey::returnKey)) {
    if (shift) return std::nullopt;
    return MarkupCommand::done;
  }
  if (!characters) return std::nullopt;
  const std::string lowered = UnicodeText::lowerCased(*characters);
  // Tested before Shift is looked at, because many layouts type "+" as Shift with "=".
  if (lowered == "=" || lowered == "+") return MarkupCommand::zoomIn;
  // Lower-casing lets "S" match here. Any other key with Shift ends as no command, so Shift with
  // "c" does not copy.
  if (shift) return lowered == "s" ? std::optional(MarkupCommand::saveCopy) : std::nullopt;
  if (lowered == "c") return MarkupCommand::copy;
  if (lowered == "9") return MarkupCommand::zoomToFit;
  if (lowered == "1") return MarkupCommand::actualSize;
  if (lowered == "-") return MarkupCommand::zoomOut;
  return std::nullopt;
}

}  // namespace quorvel
