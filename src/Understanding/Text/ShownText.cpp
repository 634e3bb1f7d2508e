/*
 * Gives the shown-text values their equality, hashes, joined text and JSON forms. Comparing and
 * hashing a span both go through CanonicalText, so canonically equivalent spellings are treated
 * alike by the two. The forms for a list build on those for a single span.
 */
#include "Understanding/Text/ShownText.h"

#include <nlohmann/json.hpp>

#include "Understanding/Text/CanonicalText.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

bool ShownText::operator==(const ShownText& other) const {
  return CanonicalText::equal(text, other.text) && start == other.start && end == other.end;
}

std::string joinedLines(const std::vector<ShownText>& lines) {
  std::string joined;
  for (const ShownText& line : lines) {
    // Compares addresses, not texts, so a later line that repeats the first still gets its
    // separator.
    if (&line != &lines.front()) joined += '\n';
    joined += line.text;
  }
  return joined;
}

std::string OnScreenText::plainText() const { return joinedLines(lines); }

void to_json(nlohmann::json& json, const ShownText& shown) {
  json = {{"text", shown.text}, {"start", shown.start}, {"end", shown.end}};
}

void from_json(const nlohmann::json& json, ShownText& shown) {
  // The fields are overwritten one by one, so a throw at "end" leaves the new text and start in
  // `shown`.
  JsonFields::requireObject(json, "A shown text");
  shown.text = JsonFields::text(json, "text");
  shown.start = JsonFields::number(json, "start");
  shown.end = JsonFields::number(json, "end");
}

void to_json(nlohmann::json& json, const OnScreenText& text) { json = {{"lines", text.lines}}; }

void from_json(const nlohmann::json& json, OnScreenText& text) {
  JsonFields::requireObject(json, "An on-screen text");
  // The list is converted in full before the assignment, so one bad element leaves the old lines
  // in place.
  text.lines = JsonFields::member(json, "lines").get<std::vector<ShownText>>();
}

}  // namespace quorvel

std::size_t std::hash<quorvel::ShownText>::operator()(const quorvel::ShownText& shown) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, quorvel::CanonicalText::hash(shown.text));
  quorvel::hashCombine(seed, quorvel::hashOfNumber(shown.start));
  quorvel::hashCombine(seed, quorvel::hashOfNumber(shown.end));
  return seed;
}

std::size_t std::hash<quorvel::OnScreenText>::operator()(const quorvel::OnScreenText& text) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, text.lines.size());
  for (const quorvel::ShownText& line : text.lines) quorvel::hashCombine(seed, std::hash<quorvel::ShownText>{}(line));
  return seed;
}
