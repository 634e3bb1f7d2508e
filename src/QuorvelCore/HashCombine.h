#pragma once
// Folding the hashes of a value's fields, in order, into one.
#include <cstddef>
#include <functional>
#include <optional>

namespace quorvel {

inline void hashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// 0 and -0 compare equal, so they must hash alike.
inline std::size_t hashOfNumber(double value) { return std::hash<double>{}(value == 0.0 ? 0.0 : value); }

// An absent value hashes apart from every present one.
template <class T>
void hashCombine(std::size_t& seed, const std::optional<T>& value) {
  hashCombine(seed, value.has_value() ? std::hash<T>{}(*value) : 0x5bd1e995ULL);
  hashCombine(seed, value.has_value() ? 1 : 0);
}

}  // namespace quorvel
