/*
 * Checks the error type that describes a failed service request: its sentences, whether waiting
 * can help, equality and hashing. It also checks the ways such an error is made, from an HTTP
 * status, an error code or an exception, and how a Retry-After header becomes the wait that a rate
 * limit carries. Whatever the source, the result is one of the same few cases, so the wording
 * depends on the case and its payload alone.
 */
#include "QuorvelCore/Product/ServiceError.h"

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Product/ProductIdentity.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <future>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace quorvel {
namespace {

using E = ServiceError;

const std::string& productName() { return ProductIdentity::current().name; }

TEST(ServiceError, RateLimitedNamesAUsableWaitRoundedUpAndCapped) {
  const std::string slowDown = "The service asked " + productName() + " to slow down. Try again in a moment.";
  const auto waitOf = [](const std::string& seconds) {
    return "The service asked " + productName() + " to wait " + seconds + " s before asking again.";
  };
  // A fraction rounds up, so 30.01 gives 31 and 0.2 never reads as 0. 7200 is cut to 3600, but
  // infinity is not: like NaN, zero, a negative number and no number, it counts as no usable wait
  // and gets the general sentence.
  const std::vector<std::pair<std::optional<double>, std::string>> cases{
      {0.2, waitOf("1")},
      {30, waitOf("30")},
      {30.01, waitOf("31")},
      {3600, waitOf("3600")},
      {7200, waitOf("3600")},
      {0, slowDown},
      {-5, slowDown},
      {std::numeric_limits<double>::infinity(), slowDown},
      {std::numeric_limits<double>::quiet_NaN(), slowDown},
      {std::nullopt, slowDown},
  };
  for (const auto& [retryAfter, sentence] : cases) {
    EXPECT_EQ(E(E::RateLimited{retryAfter}).reason(), sentence);
  }
}

TEST(ServiceError, SentencesNameTheProductAndCarryTheReason) {
  const std::string& name = productName();
  // The payload brings its own full stop and ends the sentence, so the surrounding text adds none.
  EXPECT_EQ(E(E::Unavailable{"x."}).reason(), "The service is not available right now: x.");
  EXPECT_EQ(E(E::InvalidResponse{"x."}).reason(), "The service sent an answer " + name + " can't read: x.");
  EXPECT_EQ(E(E::InvalidRequest{"x."}).reason(), name + " can't ask the service this: x.");
  EXPECT_EQ(E(E::Offline{}).reason(),
            "The service can't be reached. Check the computer's internet connection and try again.");
  EXPECT_EQ(E(E::TimedOut{}).reason(), "The service took too long to answer. Try again in a moment.");
  EXPECT_EQ(E(E::Cancelled{}).reason(), "The request was cancelled.");
}

TEST(ServiceError, OnlyWaitingCanHelpTemporaryFailures) {
  EXPECT_TRUE(E(E::RateLimited{}).isTemporary());
  EXPECT_TRUE(E(E::Unavailable{"x."}).isTemporary());
  EXPECT_TRUE(E(E::Offline{}).isTemporary());
  EXPECT_TRUE(E(E::TimedOut{}).isTemporary());
  EXPECT_FALSE(E(E::InvalidResponse{"x."}).isTemporary());
  EXPECT_FALSE(E(E::InvalidRequest{"x."}).isTemporary());
  EXPECT_FALSE(E(E::Cancelled{}).isTemporary());
}

TEST(ServiceError, EqualWhenCaseAndPayloadAreEqual) {
  EXPECT_EQ(E(E::RateLimited{}), E(E::RateLimited{}));
  EXPECT_EQ(E(E::RateLimited{2.0}), E(E::RateLimited{2.0}));
  // No wait and a wait of 0 read as the same sentence but are still different values.
  EXPECT_NE(E(E::RateLimited{}), E(E::RateLimited{0.0}));
  EXPECT_NE(E(E::Unavailable{"a."}), E(E::InvalidResponse{"a."}));
  EXPECT_NE(E(E::Unavailable{"a."}), E(E::Unavailable{"b."}));

  // Three entries share the text "a." and two differ only in their wait. A size of 8 shows that
  // neither the case nor the payload is left out of the comparison.
  const std::unordered_set<E> set{E::Offline{},
                                  E::TimedOut{},
                                  E::RateLimited{},
                                  E::RateLimited{1.0},
                                  E::Unavailable{"a."},
                                  E::InvalidResponse{"a."},
                                  E::InvalidRequest{"a."},
                                  E::Cancelled{}};
  EXPECT_EQ(set.size(), 8u);
  // Finds an entry through a separately built equal value, which works only if equal errors have
  // equal hashes.
  EXPECT_TRUE(set.contains(E::RateLimited{1.0}));
}

TEST(ServiceError, RetryAfterAcceptsOnlyDeltaSeconds) {
  // Accepts digits with at most one decimal point, and needs at least one digit. Spaces and tabs
  // around the number are dropped, but a newline is not. Signs, exponents and the date form of the
  // header give no value. Numbers above 3600 are capped, and the 29-digit one shows that a huge
  // number is capped too instead of being refused.
  const std::vector<std::pair<std::optional<std::string_view>, std::optional<double>>> cases{
      {" 120 ", 120},
      {"\t120\t", 120},
      {"1.5", 1.5},
      {"5.", 5},
      {".5", 0.5},
      {"0", 0},
      {"7200", 3600},
      {"99999999999999999999999999999", 3600},
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"1e3", std::nullopt},
      {"12a", std::nullopt},
      {"1,5", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"12\n", std::nullopt},
      {"1 2", std::nullopt},
      {"\xd9\xa5", std::nullopt},
      {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
  };
  for (const auto& [header, expected] : cases) {
    EXPECT_EQ(E::retryAfter(header), expected) << "'" << header.value_or("(absent)") << "'";
  }
}

TEST(ServiceError, HttpStatusSortsByRange) {
  // 100 to 399 are no error, even when a wait came along, as with 302.
  EXPECT_EQ(E::httpStatus(204, std::nullopt), std::nullopt);
  EXPECT_EQ(E::httpStatus(302, 5.0), std::nullopt);
  EXPECT_EQ(E::httpStatus(100, std::nullopt), std::nullopt);
  EXPECT_EQ(E::httpStatus(399, std::nullopt), std::nullopt);
  // 429 is taken out before the other 4xx codes, which become invalid requests, and is the case
  // that keeps the wait.
  EXPECT_EQ(E::httpStatus(429, 30.0), E(E::RateLimited{30.0}));
  EXPECT_EQ(E::httpStatus(429, std::nullopt), E(E::RateLimited{}));
  EXPECT_EQ(E::httpStatus(404, std::nullopt), E(E::InvalidRequest{"the service refused the request (HTTP 404)."}));
  EXPECT_EQ(E::httpStatus(400, std::nullopt), E(E::InvalidRequest{"the service refused the request (HTTP 400)."}));
  EXPECT_EQ(E::httpStatus(503, std::nullopt), E(E::Unavailable{"the service answered with HTTP 503."}));
  // Numbers that are no HTTP status at all end up in the same case as 503, with the number kept in
  // the text.
  EXPECT_EQ(E::httpStatus(42, std::nullopt), E(E::Unavailable{"the service answered with HTTP 42."}));
  EXPECT_EQ(E::httpStatus(-1, std::nullopt), E(E::Unavailable{"the service answered with HTTP -1."}));
}

TEST(ServiceError, MapsSystemErrorsByKind) {
  const auto fromErrno = [](int code) { return E::mapping(std::error_code(code, std::generic_category())); };
  for (const int code : {ENETDOWN, ENETUNREACH, EHOSTUNREACH, ECONNREFUSED, ECONNRESET, EPIPE}) {
    EXPECT_EQ(fromErrno(code), E(E::Offline{})) << code;
  }
  EXPECT_EQ(fromErrno(ETIMEDOUT), E(E::TimedOut{}));
  EXPECT_EQ(fromErrno(ECANCELED), E(E::Cancelled{}));
  // From here on the reason carries the system's error number, since one sentence can stand for
  // several codes. The numbers differ between platforms, so the expected text is built from the
  // constants.
  EXPECT_EQ(fromErrno(EBADMSG),
            E(E::InvalidResponse{"the answer was damaged or empty (system error " + std::to_string(EBADMSG) + ")."}));
  EXPECT_EQ(fromErrno(EKEYREJECTED), E(E::Unavailable{"a secure connection could not be made (system error " +
                                                      std::to_string(EKEYREJECTED) + ")."}));
  EXPECT_EQ(fromErrno(EACCES),
            E(E::Unavailable{"the connection failed (system error " + std::to_string(EACCES) + ")."}));
  // The same code under the system category must give the same result, as errors from operating
  // system calls often carry that category.
  EXPECT_EQ(E::mapping(std::error_code(ETIMEDOUT, std::system_category())), E(E::TimedOut{}));
}

TEST(ServiceError, MapsOtherFailures) {
  const E requestFailed = E::Unavailable{"the request failed."};
  // This number belongs to the category of future errors and must not be read as an errno value.
  EXPECT_EQ(E::mapping(std::make_error_code(std::future_errc::broken_promise)), requestFailed);
  // The exception's own text is dropped: "boom" does not show up in the reason.
  EXPECT_EQ(E::mapping(std::runtime_error("boom")), requestFailed);
  EXPECT_EQ(E::mapping(Cancelled{}), E(E::Cancelled{}));
  // A system_error is sorted by the code inside it, just as if the code had been passed directly.
  EXPECT_EQ(E::mapping(std::system_error(std::make_error_code(std::errc::timed_out))), E(E::TimedOut{}));
  try {
    (void)nlohmann::json::parse("{\"a\":1}").at("b");
    FAIL() << "expected a decoding error";
  } catch (const std::exception& error) {
    // The missing key throws the JSON library's own exception. It is passed on as a plain
    // std::exception, so the mapping has to recognise the actual type behind the reference.
    EXPECT_EQ(E::mapping(error), E(E::InvalidResponse{"the data is not in the expected format."}));
  }
}

}  // namespace
}  // namespace quorvel
