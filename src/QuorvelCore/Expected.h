#pragma once
// Results that carry either a value or a typed error. Everything in the code base spells them
// `Expected<T, E>` and `unexpected(e)`, so that this is the one place that picks the implementation:
// the standard one where the library offers it, and a small stand-in with the same shape for compilers
// whose standard library cannot provide it (clang 14 over libstdc++ 12).
#include <version>

#if defined(__cpp_lib_expected)
#include <expected>

namespace quorvel {

template <class T, class E>
using Expected = std::expected<T, E>;

using std::unexpected;

}  // namespace quorvel

#else
#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvel {

template <class E>
class unexpected {
 public:
  constexpr explicit unexpected(E error) : error_(std::move(error)) {}
  constexpr const E& error() const& { return error_; }
  constexpr E& error() & { return error_; }
  constexpr E&& error() && { return std::move(error_); }
  friend constexpr bool operator==(const unexpected& a, const unexpected& b) { return a.error_ == b.error_; }

 private:
  E error_;
};

template <class E>
unexpected(E) -> unexpected<E>;

template <class T, class E>
class Expected;

namespace detail {
template <class X>
struct IsExpected : std::false_type {};
template <class T, class E>
struct IsExpected<Expected<T, E> > : std::true_type {};
template <class X>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T> > : std::true_type {};
}  // namespace detail

// Only what libstdc++ 12's std::expected offers (no monadic operations), so that code written against
// one compiles against the other.
template <class T, class E>
class Expected {
 public:
  using value_type = T;
  using error_type = E;

  constexpr Expected() requires std::is_default_constructible_v<T> : state_(std::in_place_index<0>) {}
  template <class U = T>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Expected> &&
           !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t>) constexpr Expected(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
  constexpr Expected(const unexpected<G>& error) : state_(std::in_place_index<1>, error.error()) {}
  template <class G>
  constexpr Expected(unexpected<G>&& error) : state_(std::in_place_index<1>, std::move(error).error()) {}
  template <class... Args>
  constexpr explicit Expected(std::in_place_t, Args&&... args)
      : state_(std::in_place_index<0>, std::forward<Args>(args)...) {}

  constexpr bool has_value() const noexcept { return state_.index() == 0; }
  constexpr explicit operator bool() const noexcept { return has_value(); }

  constexpr T& operator*() & { return checkedValue(); }
  constexpr const T& operator*() const& { return std::get<0>(state_); }
  constexpr T&& operator*() && { return std::move(std::get<0>(state_)); }
  constexpr T* operator->() { return &std::get<0>(state_); }
  constexpr const T* operator->() const { return &std::get<0>(state_); }
  constexpr T& value() & { return checkedValue(); }
  constexpr const T& value() const& { return std::get<0>(state_); }
  constexpr T&& value() && { return std::move(std::get<0>(state_)); }
  constexpr E& error() & { return std::get<1>(state_); }
  constexpr const E& error() const& { return std::get<1>(state_); }
  constexpr E&& error() && { return std::move(std::get<1>(state_)); }

  template <class U>
  constexpr T value_or(U&& fallback) const& {
    return has_value() ? **this : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  constexpr T value_or(U&& fallback) && {
    return has_value() ? std::move(**this) : static_cast<T>(std::forward<U>(fallback));
  }

  friend constexpr bool operator==(const Expected& a, const Expected& b) { return a.state_ == b.state_; }
  // Not for wrappers such as std::optional, whose own comparison must win rather than this one as a
  // rewritten candidate.
  template <class U>
  requires(!detail::IsExpected<U>::value && !detail::IsOptional<U>::value) friend constexpr bool operator==(
      const Expected& a, const U& value) {
    return a.has_value() && *a == value;
  }
  template <class G>
  friend constexpr bool operator==(const Expected& a, const unexpected<G>& e) {
    return !a.has_value() && a.error() == e.error();
  }

 private:
  constexpr T& checkedValue() {
    assert(has_value());
    return std::get<0>(state_);
  }
  std::variant<T, E> state_;
};

template <class E>
class Expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  constexpr Expected() = default;
  template <class G>
  constexpr Expected(const unexpected<G>& error) : error_(error.error()) {}
  template <class G>
  constexpr Expected(unexpected<G>&& error) : error_(std::move(error).error()) {}

  constexpr bool has_value() const noexcept { return !error_.has_value(); }
  constexpr explicit operator bool() const noexcept { return has_value(); }
  constexpr void operator*() const noexcept {}
  constexpr void value() const { assert(has_value()); }
  constexpr E& error() & { return *error_; }
  constexpr const E& error() const& { return *error_; }
  constexpr E&& error() && { return std::move(*error_); }

  friend constexpr bool operator==(const Expected& a, const Expected& b) { return a.error_ == b.error_; }
  template <class G>
  friend constexpr bool operator==(const Expected& a, const unexpected<G>& e) {
    return !a.has_value() && a.error() == e.error();
  }

 private:
  std::optional<E> error_;
};

}  // namespace quorvel
#endif
