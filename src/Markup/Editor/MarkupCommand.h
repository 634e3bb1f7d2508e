#pragma once
// The markup window's commands, and the key presses that give them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

enum class MarkupCommand { copy, saveCopy, share, revert, done, zoomIn, zoomOut, zoomToFit, actualSize };

inline constexpr std::array allMarkupCommands = {
    MarkupCommand::copy,    MarkupCommand::saveCopy,  MarkupCommand::share,
    MarkupCommand::revert,  MarkupCommand::done,      MarkupCommand::zoomIn,
    MarkupCommand::zoomOut, MarkupCommand::zoomToFit, MarkupCommand::actualSize};

// The plain key that gives the command when the editor does not take it: "s", "e", "r" for save a
// copy, share and revert; none for the others.
std::optional<std::string_view> letter(MarkupCommand command);

// The command of a key-down event, read as MarkupKey::fromKeyEvent reads it; only with Ctrl (the
// `command` flag) and without Alt or the other Control.
std::optional<MarkupCommand> markupCommandFromKeyEvent(std::uint16_t keyCode,
                                                       const std::optional<std::string>& characters, bool shift,
                                                       bool option, bool command, bool control);

}  // namespace quorvel
