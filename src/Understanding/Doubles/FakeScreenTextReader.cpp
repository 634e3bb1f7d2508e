/*
 * Answers each read from the script, which records the path before it answers; the movie file
 * itself is never opened.
 */
#include "Understanding/Doubles/FakeScreenTextReader.h"

namespace quorvel {

const OnScreenText& FakeScreenTextReader::sample() {
  static const OnScreenText text{{{"Welcome to the lecture", 0, 12}, {"Part one: the plan", 13, 40}}};
  return text;
}

Task<Expected<OnScreenText, UnderstandingError>> FakeScreenTextReader::readScreenText(std::filesystem::path ofMovieAt) {
  co_return script_.answer(std::move(ofMovieAt));
}

}  // namespace quorvel
