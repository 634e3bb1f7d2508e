/*
 * Converts series facts to and from JSON and hashes them. Reading is strict about types but
 * lenient about the picture name, which is dropped on its own when it is unsuitable.
 */
#include "LibraryIndex/Items/SeriesFacts.h"

#include <nlohmann/json.hpp>

#include "Library/LibraryPathRules.h"
#include "LibraryIndex/Items/OptionalJsonFields.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

void to_json(nlohmann::json& json, const SeriesFacts& facts) {
  json = nlohmann::json::object();
  // Written even when zero, since reading requires this key.
  json["screenshots"] = facts.screenshots;
  if (facts.firstPicture) json["firstPicture"] = *facts.firstPicture;
  if (facts.intervalSeconds) json["intervalSeconds"] = *facts.intervalSeconds;
  if (facts.endReason) json["endReason"] = *facts.endReason;
  if (facts.recovered) json["recovered"] = *facts.recovered;
}

void from_json(const nlohmann::json& json, SeriesFacts& facts) {
  JsonFields::requireObject(json, "The series facts");
  // Fields are assigned one after another, so a throw further down leaves the facts partly
  // overwritten. Absent optional members are assigned as well, which clears older values.
  facts.screenshots = JsonFields::integer(json, "screenshots");
  facts.firstPicture = JsonFields::optionalText(json, "firstPicture");
  // Resetting instead of throwing keeps the count and the other facts usable; coverURL() then
  // falls back to the folder.
  if (facts.firstPicture && !LibraryPathRules::isPlainFileName(*facts.firstPicture)) facts.firstPicture.reset();
  facts.intervalSeconds = OptionalJsonFields::number(json, "intervalSeconds");
  facts.endReason = JsonFields::optionalText(json, "endReason");
  facts.recovered = OptionalJsonFields::boolean(json, "recovered");
}

}  // namespace quorvel

std::size_t std::hash<quorvel::SeriesFacts>::operator()(const quorvel::SeriesFacts& facts) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, std::hash<std::int64_t>{}(facts.screenshots));
  quorvel::hashCombine(seed, facts.firstPicture);
  // Absent intervals mix in 1, so two facts that both lack one still hash alike.
  quorvel::hashCombine(seed, facts.intervalSeconds ? quorvel::hashOfNumber(*facts.intervalSeconds) : 1);
  quorvel::hashCombine(seed, facts.endReason);
  quorvel::hashCombine(seed, facts.recovered);
  return seed;
}
