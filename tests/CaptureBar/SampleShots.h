#pragma once
// The product identity and the capture time that the shot and series tests share.
#include <chrono>

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

inline const ProductIdentity identity{"My App", "org.example.my"};
// 2026-10-03 04:00:00 UTC.
inline const std::chrono::system_clock::time_point capturedAt{std::chrono::seconds(1'791'000'000)};

}  // namespace quorvel
