/*
 * Stores and hashes one part's shown text; the JSON and the hash of each line are left to
 * ShownText's own converter and hash.
 */
#include "Understanding/Text/SeriesShownText.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

void to_json(nlohmann::json& json, const SeriesShownText& text) { json = {{"part", text.part}, {"lines", text.lines}}; }

void from_json(const nlohmann::json& json, SeriesShownText& text) {
  JsonFields::requireObject(json, "A series text part");
  text.part = JsonFields::integer(json, "part");
  text.lines = JsonFields::member(json, "lines").get<std::vector<ShownText>>();
}

}  // namespace quorvel

// Combines the same two fields that the defaulted equality compares; without lines, only the part
// number counts.
std::size_t std::hash<quorvel::SeriesShownText>::operator()(const quorvel::SeriesShownText& text) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, std::hash<std::int64_t>{}(text.part));
  for (const quorvel::ShownText& line : text.lines) quorvel::hashCombine(seed, std::hash<quorvel::ShownText>{}(line));
  return seed;
}
