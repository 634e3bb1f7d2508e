#pragma once
// The five pages of the welcome window, in the order a person walks through them.
#include <array>
#include <cstdint>
#include <optional>

namespace quorvel {

enum class OnboardingPage { welcome, screenRecording, microphone, shortcuts, library };

inline constexpr std::array<OnboardingPage, 5> allOnboardingPages{
    OnboardingPage::welcome, OnboardingPage::screenRecording, OnboardingPage::microphone, OnboardingPage::shortcuts,
    OnboardingPage::library};

// 0 for the first page up to 4 for the last.
constexpr std::int64_t rawValue(OnboardingPage page) { return static_cast<std::int64_t>(page); }

// None outside 0...4.
constexpr std::optional<OnboardingPage> onboardingPage(std::int64_t raw) {
  if (raw < 0 || raw >= std::int64_t(allOnboardingPages.size())) return std::nullopt;
  return allOnboardingPages[std::size_t(raw)];
}

}  // namespace quorvel
