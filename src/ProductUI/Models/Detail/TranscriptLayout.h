#pragma once
// The layout of transcript and screen-text lines: breaking a transcript's words into readable lines,
// finding what is spoken or shown at a playback time, and the clock stamp of a line. The lookups expect
// their lists in time order, as the readers deliver them; a damaged list gives wrong answers but never
// an index outside it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Detail/TranscriptLine.h"
#include "ProductUI/Models/Texts/ClockText.h"
#include "Understanding/Speech/Transcript.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel::TranscriptLayout {

// A silence at least this long, in seconds, between two words starts a new line.
inline constexpr double pause = 0.9;
inline constexpr std::size_t wordLimit = 14;
// User-perceived characters on one line, one blank between joined words counted.
inline constexpr std::size_t characterLimit = 84;
// A sentence end starts a new line only once the line holds at least this many words.
inline constexpr std::size_t wordsBeforeSentenceBreak = 4;
// Seconds a word or a screen-text line stays current after its end.
inline constexpr double linger = 0.6;
inline constexpr double longestClock = ClockText::longestSeconds;

std::vector<TranscriptLine> lines(const std::vector<TranscriptWord>& words);

// The last word that started at or before `seconds`; none for a time that is not a number.
std::optional<std::size_t> wordIndex(double seconds, const std::vector<TranscriptWord>& words);
// The same word, but only until `linger` after its end.
std::optional<std::size_t> spokenWord(double seconds, const std::vector<TranscriptWord>& words);
std::optional<std::size_t> lineIndex(std::size_t word, const std::vector<TranscriptLine>& lines);
// The latest line on screen at `seconds`, `linger` after its end included.
std::optional<std::size_t> shownIndex(double seconds, const std::vector<ShownText>& shown);
// A finite second between 0 and `longestClock`: one that a timeline and a clock can show.
bool isMoment(double seconds);

// The clock stamp of a line: "MM:SS" below an hour, "H:MM:SS" from an hour on, seconds counted down,
// up to 99:59:59; "00:00" for anything that is not a finite number above zero.
std::string clock(double seconds);

}  // namespace quorvel::TranscriptLayout
