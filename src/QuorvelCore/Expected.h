#pragma once
// Results that carry either a value or a typed error. Everything in the code base spells them
// `Expected<T, E>` and `unexpected(e)` so that the one place that picks the implementation is here.
#include <expected>

namespace quorvel {

template <class T, class E>
using Expected = std::expected<T, E>;

using std::unexpected;

}  // namespace quorvel
