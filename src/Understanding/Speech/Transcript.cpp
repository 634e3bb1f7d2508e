/*
 * Gives transcripts their comparison, plain text, JSON forms and hashes. A whole transcript is
 * read and written through the word converters, which the JSON library finds by argument-dependent
 * lookup when it meets the word vector. A word's equality and hash both go through CanonicalText,
 * so a precomposed and a combining accent count as one spelling in either.
 */
#include "Understanding/Speech/Transcript.h"

#include <nlohmann/json.hpp>

#include "Understanding/Text/CanonicalText.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

bool TranscriptWord::operator==(const TranscriptWord& other) const {
  return CanonicalText::equal(text, other.text) && start == other.start && duration == other.duration;
}

std::string Transcript::plainText() const {
  std::string joined;
  for (const TranscriptWord& word : words) {
    // Comparing addresses, not texts, finds the first word, so a later repeat of it still gets its
    // space.
    if (&word != &words.front()) joined += ' ';
    joined += word.text;
  }
  return joined;
}

void to_json(nlohmann::json& json, const TranscriptWord& word) {
  json = {{"text", word.text}, {"start", word.start}, {"duration", word.duration}};
}

void from_json(const nlohmann::json& json, TranscriptWord& word) {
  JsonFields::requireObject(json, "A transcript word");
  word.text = JsonFields::text(json, "text");
  word.start = JsonFields::number(json, "start");
  word.duration = JsonFields::number(json, "duration");
}

void to_json(nlohmann::json& json, const Transcript& transcript) {
  json = {{"words", transcript.words}, {"language", transcript.language}};
}

// Fields are filled one after another, so a throw at the language leaves the new words in place.
void from_json(const nlohmann::json& json, Transcript& transcript) {
  JsonFields::requireObject(json, "A transcript");
  transcript.words = JsonFields::member(json, "words").get<std::vector<TranscriptWord>>();
  transcript.language = JsonFields::text(json, "language");
}

}  // namespace quorvel

// Must take in nothing that operator== ignores, or equal words could hash differently.
std::size_t std::hash<quorvel::TranscriptWord>::operator()(const quorvel::TranscriptWord& word) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, quorvel::CanonicalText::hash(word.text));
  quorvel::hashCombine(seed, quorvel::hashOfNumber(word.start));
  quorvel::hashCombine(seed, quorvel::hashOfNumber(word.duration));
  return seed;
}

std::size_t std::hash<quorvel::Transcript>::operator()(const quorvel::Transcript& transcript) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, transcript.words.size());
  for (const quorvel::TranscriptWord& word : transcript.words)
    quorvel::hashCombine(seed, std::hash<quorvel::TranscriptWord>{}(word));
  quorvel::hashCombine(seed, quorvel::CanonicalText::hash(transcript.language));
  return seed;
}
