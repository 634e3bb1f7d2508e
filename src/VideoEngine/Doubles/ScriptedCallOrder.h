#pragma once
// The order in which the scripted doubles of one test were called ("sound.stop", "screen.stop",
// "writer.finish"...), to check what a recording does first. Safe to use from any thread.
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class ScriptedCallOrder {
 public:
  void add(std::string call) {
    calls_.withLock([&](std::vector<std::string>& calls) { calls.push_back(std::move(call)); });
  }
  std::vector<std::string> calls() const {
    return calls_.withLock([](const std::vector<std::string>& calls) { return calls; });
  }

 private:
  Locked<std::vector<std::string>> calls_;
};

}  // namespace quorvel
