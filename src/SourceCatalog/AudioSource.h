#pragma once
// One owner of sound and the sound-server process objects that belong to it. Plain data: two sources
// are equal only when every field is, member order and running flags included, which is how a list
// that changed is told from one that did not.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "SourceCatalog/AudioSourceKind.h"

namespace quorvel {

struct AudioSource {
  // The owner key: the same application keeps it from one read to the next.
  std::string id;
  std::string displayName;
  std::optional<std::string> bundleID{};
  std::int32_t ownerPID = 0;
  std::optional<std::filesystem::path> bundleURL{};
  AudioSourceKind kind = AudioSourceKind::process;
  // Each once, in the order they joined.
  std::vector<std::uint32_t> memberObjectIDs{};
  std::vector<std::int32_t> memberPIDs{};
  bool isRunningOutput = false;
  bool isRunningInput = false;

  // An application stays listed while silent; a lone process only while it plays.
  bool isListedForRecording() const { return kind != AudioSourceKind::process || isRunningOutput; }

  bool operator==(const AudioSource&) const = default;
};

// The keyed form: the ten fields by name, in field order, the two optional ones only when present
// ("bundleURL" as a file address). Reading ignores other keys and takes null for an absent optional;
// a missing or mistyped field, or an unknown kind, throws nlohmann's matching exception.
void to_json(nlohmann::json& json, const AudioSource& source);
void from_json(const nlohmann::json& json, AudioSource& source);

}  // namespace quorvel

template <>
struct std::hash<quorvel::AudioSource> {
  std::size_t operator()(const quorvel::AudioSource& source) const noexcept;
};
