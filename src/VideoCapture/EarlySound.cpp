#include "VideoCapture/EarlySound.h"

#include <algorithm>
#include <utility>

#include "VideoCapture/HostNanoseconds.h"

namespace quorvel {
namespace {

// A first picture that took longer than this to reach the writer is late for reasons no sound can mend.
constexpr std::int64_t earlySoundKept = nanosecondsPerSecond;

std::int64_t earlySoundEnd(const EarlySound::Block& block) {
  return block.time + nanosecondsOfSeconds(block.sound->seconds());
}

}  // namespace

void EarlySound::keep(Block block) {
  const std::int64_t newest = earlySoundEnd(block);
  blocks_.push_back(std::move(block));
  while (earlySoundEnd(blocks_.front()) <= newest - earlySoundKept) blocks_.pop_front();
}

std::vector<EarlySound::Block> EarlySound::takeEndingAfter(std::int64_t start) {
  std::vector<Block> taken;
  for (Block& block : blocks_) {
    if (earlySoundEnd(block) > start) taken.push_back(std::move(block));
  }
  blocks_.clear();
  return taken;
}

}  // namespace quorvel
