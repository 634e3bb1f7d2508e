#pragma once
// What a look at one window found. For now it holds the one rule the recorder uses: how a title or an
// application name from another program becomes a single bounded line fit for file names and menus.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

struct ProbeReport {
  // One line, never empty ("(untitled)" when nothing is left), of at most max(maximumLength, 4)
  // characters: separators, controls and format characters become blanks, "|" becomes "/", e-mail
  // addresses become "<email>", blank runs collapse, and a long text is cut on a character boundary
  // and ends in "...". Any bytes are accepted; malformed UTF-8 reads as U+FFFD.
  static std::string sanitisedTitle(std::string_view text, std::int64_t maximumLength);
};

}  // namespace quorvel
