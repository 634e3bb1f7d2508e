#pragma once
// The first line of every job journal the tests read or expect.
#include <string>

namespace quorvel {

inline const std::string journalHeader = "{\"version\":2}\n";

}  // namespace quorvel
