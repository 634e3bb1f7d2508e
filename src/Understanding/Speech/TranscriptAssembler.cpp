/*
 * Turns recognised runs into single words with times of their own. Each run gets one clamped
 * timing, which is then shared out over its white-space-separated pieces. The growing result
 * serves as memory: its last word decides where an untimed run goes, how early a timed one may
 * start and what loose punctuation attaches to.
 */
#include "Understanding/Speech/TranscriptAssembler.h"

#include <algorithm>
#include <cmath>

#include "Understanding/Text/TextPieces.h"

namespace quorvel::TranscriptAssembler {
namespace {

struct RunTiming {
  double start = 0;
  double duration = 0;
};

// A run without a usable start follows the previous word directly, and lasts nothing. A run with a
// start never begins before the previous word's start.
RunTiming timing(const TimedTextRun& run, double offset, double floor, const std::vector<TranscriptWord>& words) {
  if (!run.start || !std::isfinite(*run.start)) {
    return {words.empty() ? floor : words.back().end(), 0};
  }
  double start = offset + *run.start;
  // The limit is the previous word's start, not its end, so words of neighbouring runs may
  // overlap.
  if (!words.empty() && start < words.back().start) start = words.back().start;
  const double duration = run.duration && std::isfinite(*run.duration) ? std::max(*run.duration, 0.0) : 0.0;
  return {start > 0 ? start : 0, duration};
}

}  // namespace

std::vector<TranscriptWord> words(const std::vector<TimedTextRun>& runs, double offset) {
  std::vector<TranscriptWord> result;
  const double floor = offset > 0 ? offset : 0;
  for (const TimedTextRun& run : runs) {
    const std::vector<TextPieces::Piece> pieces = TextPieces::separatedByWhiteSpace(run.text);
    if (pieces.empty()) continue;
    const RunTiming runTiming = timing(run, offset, floor, result);
    std::size_t total = 0;
    for (const TextPieces::Piece& piece : pieces) total += piece.characters;

    std::size_t before = 0;
    for (const TextPieces::Piece& piece : pieces) {
      const double share = total == 0 ? 0 : static_cast<double>(before) / static_cast<double>(total);
      const double length = total == 0 ? 0 : static_cast<double>(piece.characters) / static_cast<double>(total);
      // A run "ab cdef" starting at 12 and lasting 3 has 6 characters: "ab" gets 12 to 13, "cdef"
      // 13 to 15.
      const double pieceStart = runTiming.start + runTiming.duration * share;
      const double pieceDuration = runTiming.duration * length;
      // Advanced ahead of the punctuation branch, so a piece that is glued on or dropped still
      // uses up its share.
      before += piece.characters;

      if (TextPieces::isPunctuationAndSymbolsOnly(piece.text)) {
        if (result.empty()) continue;
        TranscriptWord& last = result.back();
        last.text += piece.text;
        // Stretches the word to the end of the mark's share, but never shortens it.
        last.duration = std::max(last.duration, pieceStart + pieceDuration - last.start);
        continue;
      }
      result.push_back(TranscriptWord{std::string(piece.text), pieceStart, pieceDuration});
    }
  }
  return result;
}

}  // namespace quorvel::TranscriptAssembler
