/*
 * Maps language tags to engine data names by splitting a tag into lower-cased subtags and looking
 * up the first one in a table. Chinese is handled apart, because its data name depends on the
 * later subtags as well. The joining of several tags builds on the single lookup and drops those
 * without a name.
 */
#include "UnderstandingLive/TesseractLanguages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quorvel::TesseractLanguages {
namespace {

std::string lowered(std::string_view text) {
  std::string result(text);
  // Taking each character as unsigned char keeps tolower defined for bytes above 127.
  std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// The subtags of a tag, lower-cased; "_" is taken for "-" as locale names write it.
std::vector<std::string> subtags(std::string_view tag) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The comparison includes the end, so an empty tag still gives one empty part and callers may
  // use front() unchecked. "zh_Hant-TW" gives "zh", "hant", "tw".
  while (start <= tag.size()) {
    const std::size_t end = tag.find_first_of("-_", start);
    parts.push_back(lowered(tag.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Keys must be lower case to match the subtags. Two keys may share a data name, as "nb" and "no"
// do.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> dataNames = {{
    {"ar", "ara"}, {"cs", "ces"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"}, {"en", "eng"}, {"es", "spa"},
    {"fi", "fin"}, {"fr", "fra"}, {"he", "heb"}, {"hi", "hin"}, {"hu", "hun"}, {"id", "ind"}, {"it", "ita"},
    {"ja", "jpn"}, {"ko", "kor"}, {"nb", "nor"}, {"nl", "nld"}, {"no", "nor"}, {"pl", "pol"}, {"pt", "por"},
    {"ro", "ron"}, {"ru", "rus"}, {"sk", "slk"}, {"sv", "swe"}, {"th", "tha"}, {"tr", "tur"}, {"uk", "ukr"},
}};

}  // namespace

std::optional<std::string> dataName(std::string_view languageTag) {
  const std::vector<std::string> parts = subtags(languageTag);
  if (parts.front() == "zh") {
    // Traditional characters are written in Taiwan, Hong Kong and Macao unless the tag names a script.
    const auto has = [&](std::string_view part) { return std::ranges::find(parts, part) != parts.end(); };
    // A named script wins over the region: "zh-Hans-TW" is simplified and "zh-HK" traditional,
    // while a bare "zh" falls to simplified.
    const bool traditional = has("hant") || (!has("hans") && (has("tw") || has("hk") || has("mo")));
    return traditional ? "chi_tra" : "chi_sim";
  }
  const auto found = std::ranges::find_if(dataNames, [&](const auto& entry) { return entry.first == parts.front(); });
  if (found == dataNames.end()) return std::nullopt;
  return std::string(found->second);
}

std::string joined(const std::vector<std::string>& languageTags) {
  std::vector<std::string> names;
  for (const std::string& tag : languageTags) {
    std::optional<std::string> name = dataName(tag);
    // Repeats are found by data name, not by tag, so "en-US" and "en-GB" give a single "eng".
    if (name && std::ranges::find(names, *name) == names.end()) names.push_back(std::move(*name));
  }
  if (names.empty()) return "eng";
  std::string result = names.front();
  // The first name is already in the result, so the loop starts at 1: "de", "en" gives "deu+eng".
  for (std::size_t i = 1; i < names.size(); ++i) result += "+" + names[i];
  return result;
}

}  // namespace quorvel::TesseractLanguages
