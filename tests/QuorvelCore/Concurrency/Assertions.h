#pragma once
// Misuse of the runtime that only an assert catches is checked by death tests, which need assertions:
// the ThreadSanitizer build keeps them, the others skip those tests.
namespace quorvel {

#ifdef NDEBUG
inline constexpr bool assertionsOn = false;
#else
inline constexpr bool assertionsOn = true;
#endif

}  // namespace quorvel
