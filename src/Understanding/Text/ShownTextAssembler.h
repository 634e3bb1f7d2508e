#pragma once
// Builds spans of shown text from the text read in successive pictures: a line read again in the
// next picture extends its span, a line no longer read closes it, a new line opens a new span.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel {

class ShownTextAssembler {
 public:
  // The key two readings of a line are matched by: the pieces between white space joined by single
  // spaces. Case, punctuation, digits and diacritics count; white space only gives the empty key.
  static std::string comparable(std::string_view text);

  // The lines of the picture shown at `time`, which the caller may know to stay on screen until
  // `knownUntil`. Lines with an empty key, and repeats of a key within the picture, are skipped.
  void take(const RecognisedText& text, double time, std::optional<double> knownUntil = std::nullopt);

  // Extends every open span to `time`, for a picture known to be unchanged and not read again.
  void extendOpen(double time);

  // Every span made so far, in the order opened; spans are never merged, sorted or removed.
  const std::vector<ShownText>& lines() const { return lines_; }

 private:
  std::vector<ShownText> lines_;
  // The open spans' indexes in `lines_`, under the canonical form of their comparison keys.
  std::unordered_map<std::string, std::size_t> open_;
};

}  // namespace quorvel
