#pragma once
// The one error of talking to a remote service over HTTP: every failure sorted into a kind a person can
// act on, with a plain sentence, and whether trying again later may help.
//
// Failures below HTTP arrive as Linux errno values and are sorted thus:
//   offline            ENETDOWN ENETUNREACH ENETRESET ENONET EHOSTDOWN EHOSTUNREACH ECONNREFUSED
//                      ECONNRESET ECONNABORTED ENOTCONN EPIPE
//   timedOut           ETIMEDOUT
//   cancelled          ECANCELED, and a task's Cancelled
//   invalidResponse    EBADMSG EPROTO EILSEQ ENODATA (a damaged or empty answer)
//   unavailable        EKEYREJECTED EKEYEXPIRED EKEYREVOKED ENOKEY (no secure connection), any other errno
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvel {

struct Cancelled;

class ServiceError {
 public:
  // The service cannot be reached (no network, host not found, connection lost).
  struct Offline {
    bool operator==(const Offline&) const = default;
  };
  struct TimedOut {
    bool operator==(const TimedOut&) const = default;
  };
  // The service asked to slow down, possibly saying for how many seconds.
  struct RateLimited {
    std::optional<double> retryAfter;
    bool operator==(const RateLimited&) const = default;
  };
  // The reasons below begin in lower case and end with a full stop; they follow a prefix ending in ": ".
  struct Unavailable {
    std::string reason;
    bool operator==(const Unavailable&) const = default;
  };
  struct InvalidResponse {
    std::string reason;
    bool operator==(const InvalidResponse&) const = default;
  };
  struct InvalidRequest {
    std::string reason;
    bool operator==(const InvalidRequest&) const = default;
  };
  struct Cancelled {
    bool operator==(const Cancelled&) const = default;
  };
  using Case = std::variant<Offline, TimedOut, RateLimited, Unavailable, InvalidResponse, InvalidRequest, Cancelled>;
  // Whether C is one of the cases, so that each converts to a ServiceError: `ServiceError e = Offline{};`.
  template <class C, class Alternatives = Case>
  struct IsCase;
  template <class C, class... Alternatives>
  struct IsCase<C, std::variant<Alternatives...>> : std::bool_constant<(std::is_same_v<C, Alternatives> || ...)> {};

  // The longest wait, in seconds, that is ever reported.
  static constexpr double maximumRetryAfter = 3600;

  template <class C>
  requires IsCase<std::remove_cvref_t<C>>::value ServiceError(C&& value) : value_(std::forward<C>(value)) {}

  const Case& value() const { return value_; }
  template <class C>
  const C* as() const {
    return std::get_if<C>(&value_);
  }

  // The sentence shown to the user; it names the product.
  std::string reason() const;
  // True for rate limiting, unavailability, being offline and timing out.
  bool isTemporary() const;

  // A cancelled task's request.
  static ServiceError mapping(const quorvel::Cancelled& cancellation);
  // Sorts a failure by the table above; codes of other categories give unavailable("the request failed.").
  static ServiceError mapping(std::error_code code);
  // A system error by its code, a JSON decoding error as an unreadable answer, anything else as unavailable.
  static ServiceError mapping(const std::exception& error);
  // The delta-seconds form of a Retry-After header, at most `maximumRetryAfter`; an HTTP date, a sign,
  // an exponent or any other character gives nothing.
  static std::optional<double> retryAfter(std::optional<std::string_view> header);
  // Nothing for 100 to 399; rate limiting for 429; a refused request for other 4xx; unavailable otherwise.
  static std::optional<ServiceError> httpStatus(int status, std::optional<double> retryAfter);

  bool operator==(const ServiceError&) const = default;

 private:
  Case value_;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::ServiceError> {
  std::size_t operator()(const quorvel::ServiceError& error) const noexcept;
};
