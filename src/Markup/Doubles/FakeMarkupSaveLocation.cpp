/*
 * Records the question, then completes with `answer` as it stands when the body runs, so it can
 * change between questions.
 */
#include "Markup/Doubles/FakeMarkupSaveLocation.h"

namespace quorvel {

Task<std::optional<std::filesystem::path>> FakeMarkupSaveLocation::chooseSaveLocation(std::string suggestedName,
                                                                                      MarkupPictureFormat format) {
  questions.emplace_back(std::move(suggestedName), format);
  co_return answer;
}

}  // namespace quorvel
