/*
 * Decides whether speech in a given language can be recognised here, from two separate tests: the
 * tag must ask for US English, and the model's files must be on disk. The language is tested
 * first, so an unsupported tag gets its answer without any file being looked at. Nothing is
 * cached: each call sees the files and the default locale as they are at that moment.
 */
#include "UnderstandingLive/SpeechModel.h"

#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace quorvel {
namespace {

constexpr std::string_view posixLanguage = "en-US-u-va-posix";

bool isRegularFile(const std::filesystem::path& path) {
  // The overload with an error code does not throw on file system errors; a path that cannot be
  // examined counts as no file.
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts matter: tolower is undefined for negative values, which a plain char can hold.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

SpeechModel SpeechModel::packaged() { return {QUORVEL_POCKETSPHINX_MODEL_DIR}; }

std::filesystem::path SpeechModel::acousticModel() const { return folder / "en-us" / "en-us"; }

std::filesystem::path SpeechModel::languageModel() const { return folder / "en-us" / "en-us.lm.bin"; }

std::filesystem::path SpeechModel::dictionary() const { return folder / "en-us" / "cmudict-en-us.dict"; }

bool SpeechModel::isInstalled() const {
  const std::filesystem::path acoustic = acousticModel();
  const std::array<std::filesystem::path, 7> files = {acoustic / "mdef",
                                                      acoustic / "means",
                                                      acoustic / "variances",
                                                      acoustic / "transition_matrices",
                                                      acoustic / "noisedict",
                                                      languageModel(),
                                                      dictionary()};
  // One absent file is enough to make the whole model count as not installed.
  return std::all_of(files.begin(), files.end(), isRegularFile);
}

bool SpeechModel::serves(std::string_view tag) {
  // These are locale names, not English language tags, so they are matched before ICU parses
  // anything.
  if (equalIgnoringCase(tag, "C") || equalIgnoringCase(tag, "POSIX")) {
    return true;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale =
      icu::Locale::forLanguageTag(icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size())), status);
  if (U_FAILURE(status) || locale.isBogus()) {
    return false;
  }
  const std::string_view script = locale.getScript();
  const std::string_view country = locale.getCountry();
  // An absent script or country is accepted, a different one is not: "en" and "en-Latn-US" pass,
  // "en-GB" fails on its country. Variants and extensions are not looked at, which lets
  // "en-US-u-va-posix" through.
  return std::string_view(locale.getLanguage()) == "en" && (script.empty() || script == "Latn") &&
         (country.empty() || country == "US");
}

SpeechAssetState SpeechModel::state(std::string_view tag) const {
  if (!serves(tag)) {
    return SpeechAssetState::notSupported;
  }
  return isInstalled() ? SpeechAssetState::installed : SpeechAssetState::notInstalled;
}

std::string currentLanguage() {
  UErrorCode status = U_ZERO_ERROR;
  std::string tag = icu::Locale::getDefault().toLanguageTag<std::string>(status);
  // ICU writes "und" for a locale without a language, so it is treated like an empty tag.
  if (U_FAILURE(status) || tag.empty() || tag == "und") {
    return std::string(posixLanguage);
  }
  return tag;
}

}  // namespace quorvel
