#pragma once
// JSON reading and writing with the rules every file of the system shares: numbers that are not
// finite are refused rather than written as null, reads check the exact type (an integer is never
// taken from 1.5, true or "1"), and "/" is escaped only where a format asks for it.
#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "QuorvelCore/Expected.h"

namespace quorvel::Json {

struct Error {
  enum class Kind {
    malformed,        // not a JSON text, or one holding a number beyond a double's range
    tooDeep,          // nested deeper than maxDepth
    nonFiniteNumber,  // NaN or an infinity about to be written
    invalidText,      // a string about to be written is not UTF-8
  };
  Kind kind = Kind::malformed;
  // The parser's own words, for the log.
  std::string detail;

  std::string reason() const;
  bool operator==(const Error&) const = default;
};

// Deeper texts are refused when read, so that walking a value read from a file cannot exhaust the stack.
inline constexpr std::size_t maxDepth = 256;

Expected<nlohmann::json, Error> parse(std::string_view text);

struct DumpOptions {
  // Two-space indentation, one member or element per line; otherwise no white space at all.
  bool pretty = false;
  // Every "/" inside a string (keys included) written as "\/".
  bool escapeSlashes = false;
};

// Object keys come out in ascending byte order, as nlohmann::json keeps them; text outside ASCII is
// written as UTF-8.
Expected<std::string, Error> dump(const nlohmann::json& value, DumpOptions options = {});

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

// A number whose value is a whole number that T can hold (2, -7, 2.0 and 1e3 qualify; 1.5, 2^63 for a
// 64-bit signed T, true and "1" do not).
template <Integer T>
std::optional<T> readInteger(const nlohmann::json& value);

// Any JSON number; never a boolean or a text.
std::optional<double> readNumber(const nlohmann::json& value);
std::optional<std::string> readText(const nlohmann::json& value);
std::optional<bool> readBool(const nlohmann::json& value);

}  // namespace quorvel::Json
