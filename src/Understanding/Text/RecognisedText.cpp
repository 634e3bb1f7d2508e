/*
 * Implements comparison, plain text, JSON conversion and hashing for three nested levels: text,
 * lines and words. Comparison, conversion and hashing hand the children to the same operation one
 * level down, so a change to a word's stored or compared fields reaches lines and whole texts as
 * well. Strings inside words and lines are compared and hashed by canonical form.
 */
#include "Understanding/Text/RecognisedText.h"

#include <nlohmann/json.hpp>

#include "Understanding/Text/CanonicalText.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

bool RecognisedWord::operator==(const RecognisedWord& other) const {
  return CanonicalText::equal(text, other.text) && box == other.box;
}

// A line read with words differs from the same line without them, even when text, box and
// confidence agree.
bool RecognisedLine::operator==(const RecognisedLine& other) const {
  return CanonicalText::equal(text, other.text) && box == other.box && confidence == other.confidence &&
         words == other.words;
}

std::string RecognisedText::plainText() const {
  std::string joined;
  for (const RecognisedLine& line : lines) {
    // Tests position rather than content, so a line with an empty text still gets its line feed.
    if (&line != &lines.front()) joined += '\n';
    joined += line.text;
  }
  return joined;
}

void to_json(nlohmann::json& json, const RecognisedWord& word) { json = {{"text", word.text}, {"box", word.box}}; }

void from_json(const nlohmann::json& json, RecognisedWord& word) {
  JsonFields::requireObject(json, "A recognised word");
  word.text = JsonFields::text(json, "text");
  word.box = JsonFields::member(json, "box").get<NormalisedRect>();
}

void to_json(nlohmann::json& json, const RecognisedLine& line) {
  json = {{"text", line.text}, {"box", line.box}, {"confidence", line.confidence}, {"words", line.words}};
}

void from_json(const nlohmann::json& json, RecognisedLine& line) {
  JsonFields::requireObject(json, "A recognised line");
  line.text = JsonFields::text(json, "text");
  line.box = JsonFields::member(json, "box").get<NormalisedRect>();
  line.confidence = JsonFields::number(json, "confidence");
  // A null pointer here means no words. The list is assigned in either case, which also clears
  // words that the target held before.
  const nlohmann::json* words = JsonFields::optionalMember(json, "words");
  line.words = words == nullptr ? std::vector<RecognisedWord>{} : words->get<std::vector<RecognisedWord>>();
}

void to_json(nlohmann::json& json, const RecognisedText& text) { json = {{"lines", text.lines}}; }

void from_json(const nlohmann::json& json, RecognisedText& text) {
  JsonFields::requireObject(json, "A recognised text");
  text.lines = JsonFields::member(json, "lines").get<std::vector<RecognisedLine>>();
}

}  // namespace quorvel

// The text goes through CanonicalText::hash because a hash of the raw bytes could tell apart words
// that operator== calls equal.
std::size_t std::hash<quorvel::RecognisedWord>::operator()(const quorvel::RecognisedWord& word) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, quorvel::CanonicalText::hash(word.text));
  quorvel::hashCombine(seed, std::hash<quorvel::NormalisedRect>{}(word.box));
  return seed;
}

std::size_t std::hash<quorvel::RecognisedLine>::operator()(const quorvel::RecognisedLine& line) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, quorvel::CanonicalText::hash(line.text));
  quorvel::hashCombine(seed, std::hash<quorvel::NormalisedRect>{}(line.box));
  quorvel::hashCombine(seed, quorvel::hashOfNumber(line.confidence));
  // The count goes in before the words, so a line without words still contributes a value for its
  // list.
  quorvel::hashCombine(seed, line.words.size());
  for (const quorvel::RecognisedWord& word : line.words)
    quorvel::hashCombine(seed, std::hash<quorvel::RecognisedWord>{}(word));
  return seed;
}

std::size_t std::hash<quorvel::RecognisedText>::operator()(const quorvel::RecognisedText& text) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, text.lines.size());
  // Lines are taken in list order, which equality depends on too.
  for (const quorvel::RecognisedLine& line : text.lines)
    quorvel::hashCombine(seed, std::hash<quorvel::RecognisedLine>{}(line));
  return seed;
}
