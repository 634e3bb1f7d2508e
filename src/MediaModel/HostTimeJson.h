#pragma once
// Host times in JSON: exact unsigned integers of up to 64 bits. A number with a fraction or an
// exponent is refused, since above 2^53 it no longer names one tick.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace quorvel {

// Throws like JsonFields: out_of_range (403) when missing, type_error (302) when not such an integer.
std::uint64_t readHostTime(const nlohmann::json& object, std::string_view key);

}  // namespace quorvel
