#pragma once
// The language data names of the text recognition engine for BCP 47 language tags.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::TesseractLanguages {

// The data name of one tag ("en-US" gives "eng", "zh-Hant-TW" gives "chi_tra"); nothing for a
// language the engine has no data name for.
std::optional<std::string> dataName(std::string_view languageTag);

// The data names of the tags, in order and without repeats, joined by "+" as the engine takes them;
// English when none of the tags has a data name.
std::string joined(const std::vector<std::string>& languageTags);

}  // namespace quorvel::TesseractLanguages
