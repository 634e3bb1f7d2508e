#pragma once
// The state of the speech-recognition files as their explainer shows it.
#include <cstdint>
#include <optional>

namespace quorvel {

struct SpeechAssetPhase {
  enum class Kind {
    installing,  // `fraction` done, when reported
    failed,      // with `code`; 0 when no code is known
    checking,
    missing,
    installed,
    notSupported,
  };
  Kind kind = Kind::checking;
  std::optional<double> fraction;
  std::int64_t code = 0;

  static SpeechAssetPhase installing(std::optional<double> fraction) { return {Kind::installing, fraction, 0}; }
  static SpeechAssetPhase failed(std::int64_t code) { return {Kind::failed, std::nullopt, code}; }
  static SpeechAssetPhase of(Kind kind) { return {kind, std::nullopt, 0}; }

  bool operator==(const SpeechAssetPhase&) const = default;
};

}  // namespace quorvel
