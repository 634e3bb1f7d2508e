/*
 * Sorts errno codes, exceptions and HTTP statuses into the cases of ServiceError and words each
 * case for the user. An exception that carries an error code goes through the error_code overload
 * of mapping() and, if the code is an errno, on to mappingErrno(). retryAfter() turns a header
 * into seconds in the form httpStatus() takes, and wholeSeconds() rounds them when the sentence is
 * built. The reason fragments made here are completed by the prefixes in Sentence.
 */
#include "QuorvelCore/Product/ServiceError.h"

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/PosixHelpers.h"
#include "QuorvelCore/Product/ProductIdentity.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace quorvel {
namespace {

bool isOneOf(int value, std::initializer_list<int> values) { return std::ranges::find(values, value) != values.end(); }

// A code in none of the lists ends as Unavailable, which isTemporary() counts as worth another
// try.
ServiceError mappingErrno(int code) {
  if (isOneOf(code, {ENETDOWN, ENETUNREACH, ENETRESET, ENONET, EHOSTDOWN, EHOSTUNREACH, ECONNREFUSED, ECONNRESET,
                     ECONNABORTED, ENOTCONN, EPIPE})) {
    return ServiceError::Offline{};
  }
  if (code == ETIMEDOUT) return ServiceError::TimedOut{};
  if (code == ECANCELED) return ServiceError::Cancelled{};
  // Several codes share one sentence; the number keeps them apart.
  const std::string number = std::to_string(code);
  if (isOneOf(code, {EBADMSG, EPROTO, EILSEQ, ENODATA})) {
    return ServiceError::InvalidResponse{"the answer was damaged or empty (system error " + number + ")."};
  }
  if (isOneOf(code, {EKEYREJECTED, EKEYEXPIRED, EKEYREVOKED, ENOKEY})) {
    return ServiceError::Unavailable{"a secure connection could not be made (system error " + number + ")."};
  }
  return ServiceError::Unavailable{"the connection failed (system error " + number + ")."};
}

ServiceError requestFailed() { return ServiceError::Unavailable{"the request failed."}; }

std::string_view trimmedSpacesAndTabs(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // A text of blanks alone must return here, since substr() throws when it starts at npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A usable wait in whole seconds, rounded up and capped.
std::optional<long long> wholeSeconds(const std::optional<double>& retryAfter) {
  // Zero, negative, infinite and NaN waits give nothing, so the sentence leaves out the number.
  if (!retryAfter || !std::isfinite(*retryAfter) || *retryAfter <= 0) return std::nullopt;
  // RateLimited can be built with any double, so the cap is applied here again, before the cast,
  // to keep the value within range: 0.2 becomes 1 and 5000 becomes 3600.
  return static_cast<long long>(std::ceil(std::min(*retryAfter, ServiceError::maximumRetryAfter)));
}

// Visitor with one overload for each case; a case added to the variant without one here does not
// compile.
struct Sentence {
  // Borrowed, not copied: reason() passes the name of the static identity, which outlives the
  // visit.
  const std::string& name;

  std::string operator()(const ServiceError::Offline&) const {
    return "The service can't be reached. Check the computer's internet connection and try again.";
  }
  std::string operator()(const ServiceError::TimedOut&) const {
    return "The service took too long to answer. Try again in a moment.";
  }
  std::string operator()(const ServiceError::RateLimited& error) const {
    if (const auto seconds = wholeSeconds(error.retryAfter)) {
      return "The service asked " + name + " to wait " + std::to_string(*seconds) + " s before asking again.";
    }
    return "The service asked " + name + " to slow down. Try again in a moment.";
  }
  std::string operator()(const ServiceError::Unavailable& error) const {
    return "The service is not available right now: " + error.reason;
  }
  std::string operator()(const ServiceError::InvalidResponse& error) const {
    return "The service sent an answer " + name + " can't read: " + error.reason;
  }
  std::string operator()(const ServiceError::InvalidRequest& error) const {
    return name + " can't ask the service this: " + error.reason;
  }
  std::string operator()(const ServiceError::Cancelled&) const { return "The request was cancelled."; }
};

}  // namespace

std::string ServiceError::reason() const { return std::visit(Sentence{ProductIdentity::current().name}, value_); }

// InvalidResponse, InvalidRequest and Cancelled answer false, and so would a new case until it is
// listed here.
bool ServiceError::isTemporary() const {
  return std::holds_alternative<RateLimited>(value_) || std::holds_alternative<Unavailable>(value_) ||
         std::holds_alternative<Offline>(value_) || std::holds_alternative<TimedOut>(value_);
}

// The parameter is the task's cancellation type; the unqualified name in the body is the nested
// case.
ServiceError ServiceError::mapping(const quorvel::Cancelled&) { return Cancelled{}; }

ServiceError ServiceError::mapping(std::error_code code) {
  // Only these two categories number their errors as errno does on Linux; the same number
  // elsewhere can mean something else.
  const bool isErrno = code.category() == std::generic_category() || code.category() == std::system_category();
  if (!isErrno || code.value() == 0) return requestFailed();
  return mappingErrno(code.value());
}

ServiceError ServiceError::mapping(const std::exception& error) {
  // Classes derived from std::system_error, such as std::filesystem::filesystem_error, match here
  // too and keep their code.
  if (const auto* systemError = dynamic_cast<const std::system_error*>(&error)) return mapping(systemError->code());
  if (dynamic_cast<const nlohmann::json::exception*>(&error)) {
    return InvalidResponse{"the data is not in the expected format."};
  }
  return requestFailed();
}

std::optional<double> ServiceError::retryAfter(std::optional<std::string_view> header) {
  if (!header) return std::nullopt;
  // Copied because strtod_l needs a terminating null, which a string_view does not promise.
  const std::string text(trimmedSpacesAndTabs(*header));
  if (text.empty()) return std::nullopt;
  // Checked before parsing because strtod_l itself accepts signs, exponents, hexadecimal, "inf"
  // and "nan".
  const bool digitsAndDots = std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
  if (!digitsAndDots) return std::nullopt;
  char* end = nullptr;
  const double value = strtod_l(text.c_str(), &end, POSIXHelpers::cLocale());
  // The end check rejects "1.2.3", where parsing stops after "1.2", and a lone ".", where nothing
  // is parsed. A run of digits too long for a double becomes infinite and is rejected rather than
  // capped.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return std::min(value, maximumRetryAfter);
}

std::optional<ServiceError> ServiceError::httpStatus(int status, std::optional<double> retryAfter) {
  if (status >= 100 && status <= 399) return std::nullopt;
  // Must come before the general 4xx test, which would report it as a refused request.
  if (status == 429) return RateLimited{retryAfter};
  const std::string number = std::to_string(status);
  if (status >= 400 && status <= 499) {
    return InvalidRequest{"the service refused the request (HTTP " + number + ")."};
  }
  // Reached by 500 and above, and also by numbers below 100, such as 0.
  return Unavailable{"the service answered with HTTP " + number + "."};
}

}  // namespace quorvel

std::size_t std::hash<quorvel::ServiceError>::operator()(const quorvel::ServiceError& error) const noexcept {
  using quorvel::ServiceError;
  // Starting from the case index sets apart cases that carry the same reason; Offline, TimedOut
  // and Cancelled hash by it alone.
  std::size_t seed = error.value().index();
  const auto combine = [&seed](std::size_t value) { quorvel::hashCombine(seed, value); };
  if (const auto* limited = error.as<ServiceError::RateLimited>()) {
    // The presence flag is mixed in as well, so a missing wait and a wait of 0 feed different
    // input.
    combine(limited->retryAfter.has_value() ? 1 : 0);
    if (limited->retryAfter) combine(std::hash<double>{}(*limited->retryAfter));
  } else if (const auto* unavailable = error.as<ServiceError::Unavailable>()) {
    combine(std::hash<std::string>{}(unavailable->reason));
  } else if (const auto* response = error.as<ServiceError::InvalidResponse>()) {
    combine(std::hash<std::string>{}(response->reason));
  } else if (const auto* request = error.as<ServiceError::InvalidRequest>()) {
    combine(std::hash<std::string>{}(request->reason));
  }
  return seed;
}
