#pragma once
// What owns a source of sound: an application, a web-content helper whose host application is not
// running, or a process that belongs to no application.
#include <optional>
#include <string_view>

namespace quorvel {

enum class AudioSourceKind { app, webKitHost, process };

std::string_view rawValue(AudioSourceKind kind);
// Exactly "app", "webKitHost" or "process", letter case and all.
std::optional<AudioSourceKind> audioSourceKind(std::string_view raw);

}  // namespace quorvel
