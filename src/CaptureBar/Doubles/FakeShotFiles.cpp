/*
 * Answers with the current `copies`, so a refused copy leaves no record.
 */
#include "CaptureBar/Doubles/FakeShotFiles.h"

#include <utility>

namespace quorvel {

Task<bool> FakeShotFiles::copyShotFile(std::filesystem::path file) {
  if (copies) copied_.push_back(std::move(file));
  co_return copies;
}

}  // namespace quorvel
