#pragma once
// How a JSON number that is not held as an integer is written: the fewest significant digits that read
// back to the same double, laid out as nlohmann's writer lays out its own digits (fixed notation from
// 0.0001 up to below 1e15 with at least one digit after the point, "1.5e+15" or "1e-05" outside), so a
// file keeps its bytes wherever that writer's digits already were the shortest.
#include <string>

namespace quorvel::Json {

// `value` must be finite.
std::string numberText(double value);

}  // namespace quorvel::Json
