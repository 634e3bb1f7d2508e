/*
 * Keeps the finished and the running spans in one list and, beside it, a map from key to list
 * index for those still open. Each picture taken replaces that map.
 */
#include "Understanding/Text/ShownTextAssembler.h"

#include <algorithm>

#include "Understanding/Text/CanonicalText.h"
#include "Understanding/Text/TextPieces.h"

namespace quorvel {

std::string ShownTextAssembler::comparable(std::string_view text) {
  std::string key;
  for (const TextPieces::Piece& piece : TextPieces::separatedByWhiteSpace(text)) {
    if (!key.empty()) key += ' ';
    key += piece.text;
  }
  return key;
}

void ShownTextAssembler::take(const RecognisedText& text, double time, std::optional<double> knownUntil) {
  // A `knownUntil` before `time` is ignored, so no span ends before it starts.
  const double until = knownUntil && *knownUntil > time ? *knownUntil : time;
  std::unordered_map<std::string, std::size_t> read;
  for (const RecognisedLine& line : text.lines) {
    std::string key = CanonicalText::key(comparable(line.text));
    if (key.empty() || read.contains(key)) continue;
    if (const auto open = open_.find(key); open != open_.end()) {
      ShownText& span = lines_[open->second];
      // After a picture known until 20, one taken at 15 leaves the end at 20.
      span.end = std::max(span.end, until);
      read.emplace(std::move(key), open->second);
      continue;
    }
    lines_.push_back(ShownText{line.text, time, until});
    read.emplace(std::move(key), lines_.size() - 1);
  }
  // Lines missing from this picture drop out here; read again later, they open a new span.
  open_ = std::move(read);
}

void ShownTextAssembler::extendOpen(double time) {
  for (const auto& [key, index] : open_) lines_[index].end = std::max(lines_[index].end, time);
}

}  // namespace quorvel
