#pragma once
// A text recogniser with a scripted answer, for previews and tests.
#include <optional>
#include <vector>

#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/RecognitionImage.h"
#include "Understanding/Doubles/ScriptedAnswer.h"
#include "Understanding/Text/TextRecognising.h"

namespace quorvel {

class FakeTextRecogniser final : public TextRecognising {
 public:
  // Two lines of a receipt: "Bread and coffee" and "Total 12.40".
  static const RecognisedText& sample();

  explicit FakeTextRecogniser(RecognisedText result = {}, std::optional<UnderstandingError> error = std::nullopt)
      : script_(std::move(result), error) {}

  void setResult(RecognisedText result) { script_.setAnswer(std::move(result)); }
  void setError(std::optional<UnderstandingError> error) { script_.setError(error); }
  // Every picture asked, in order.
  std::vector<RecognitionImage> requests() const { return script_.requests(); }

  Task<Expected<RecognisedText, UnderstandingError>> recogniseText(RecognitionImage image) override;

 private:
  ScriptedAnswer<RecognitionImage, RecognisedText> script_;
};

}  // namespace quorvel
