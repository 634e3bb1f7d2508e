#pragma once
// Base64 text of bytes (the standard alphabet, padded). Reading is strict: only the standard alphabet,
// padding only at the end and only where it belongs, no white space, no bits left over.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::Base64 {

std::string encode(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace quorvel::Base64
