#pragma once
// The speech-recognition model this computer can have: PocketSphinx's US English model, which the
// Debian package pocketsphinx-en-us installs. Nothing is downloaded at run time; the model counts as
// installed when its files are there.
#include <filesystem>
#include <string>
#include <string_view>

#include "Understanding/Speech/SpeechAssetState.h"

namespace quorvel {

struct SpeechModel {
  // Holds the folder "en-us" with the acoustic model, the language model and the dictionary.
  std::filesystem::path folder;

  // BCP 47 tag of the model's language.
  static constexpr std::string_view language = "en-US";

  // Where the Debian package puts it.
  static SpeechModel packaged();

  std::filesystem::path acousticModel() const;
  std::filesystem::path languageModel() const;
  std::filesystem::path dictionary() const;
  bool isInstalled() const;

  // Whether a language tag asks for the model's language: "en" and "en-US" (in any letter case, with
  // any extension), and the POSIX locale ("C", "POSIX", "en-US-POSIX", "en-US-u-va-posix").
  static bool serves(std::string_view tag);
  // notSupported for other languages, else installed or notInstalled.
  SpeechAssetState state(std::string_view tag) const;
};

// The user's current language as a BCP 47 tag, read now; the POSIX locale's tag when none is set.
std::string currentLanguage();

}  // namespace quorvel
