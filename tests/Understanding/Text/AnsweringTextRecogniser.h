#pragma once
// A text recogniser that answers each request through a function of the request's number (from 0)
// and picture, and keeps every picture asked, for readers that must see different texts per picture.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Understanding/Text/TextRecognising.h"

namespace quorvel {

class AnsweringTextRecogniser final : public TextRecognising {
 public:
  using Answer = std::function<Expected<RecognisedText, UnderstandingError>(std::size_t, const RecognitionImage&)>;

  explicit AnsweringTextRecogniser(Answer answer) : answer_(std::move(answer)) {}

  Task<Expected<RecognisedText, UnderstandingError>> recogniseText(RecognitionImage image) override {
    requests.push_back(std::move(image));
    co_return answer_(requests.size() - 1, requests.back());
  }

  std::vector<RecognitionImage> requests;

 private:
  Answer answer_;
};

// Lines with these texts; their boxes do not matter to the readers.
inline RecognisedText textOf(const std::vector<std::string>& lines) {
  RecognisedText text;
  for (const std::string& line : lines) text.lines.push_back({line, {0.1, 0.1, 0.5, 0.1}, 0.9, {}});
  return text;
}

}  // namespace quorvel
