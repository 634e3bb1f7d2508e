#pragma once
// A relative path as the text of a sidecar. JSON text is UTF-8, but a file name on Linux is any bytes
// except "/" and NUL. A path that is UTF-8 is its own text, so such sidecars read and write as ever; in
// one that is not, each byte outside a well-formed UTF-8 sequence is written as U+0000 followed by the
// byte's two lower-case hexadecimal digits. No path holds U+0000, so the form never stands for a name
// someone could have, and it reads back to the very same bytes.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::SidecarPathText {

std::string text(std::string_view path);
// The path's bytes; nothing when a U+0000 is not followed by two hexadecimal digits.
std::optional<std::string> path(std::string_view text);

}  // namespace quorvel::SidecarPathText
