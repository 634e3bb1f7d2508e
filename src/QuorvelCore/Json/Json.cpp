#include "QuorvelCore/Json/Json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorvelCore/Json/JsonNumberText.h"

namespace quorvel::Json {
namespace {

// The deepest nesting of arrays and objects, counted over the raw text; brackets inside strings do
// not count. Stops counting as soon as the limit is passed.
std::size_t nestingDepth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= maxDepth; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

struct FloatSurvey {
  bool any = false;
  bool allFinite = true;
};

// The numbers held as doubles rather than integers.
FloatSurvey surveyFloats(const nlohmann::json& root) {
  FloatSurvey survey;
  std::vector<const nlohmann::json*> pending{&root};
  while (!pending.empty()) {
    const nlohmann::json* value = pending.back();
    pending.pop_back();
    if (value->is_number_float()) {
      survey.any = true;
      if (!std::isfinite(value->get<double>())) survey.allFinite = false;
    }
    if (value->is_structured()) {
      for (const auto& child : *value) pending.push_back(&child);
    }
  }
  return survey;
}

// Writes each number of already dumped JSON that has a fraction or an exponent again with the fewest
// digits: the writer's own digits always read back to the same double, but not always with the
// fewest. Strings and integers pass unchanged.
std::string withShortestNumbers(std::string_view dumped) {
  std::string rewritten;
  rewritten.reserve(dumped.size());
  bool inString = false;
  for (std::size_t i = 0; i < dumped.size();) {
    const char c = dumped[i];
    if (!inString && (c == '-' || (c >= '0' && c <= '9'))) {
      const std::string_view token = dumped.substr(i, dumped.find_first_not_of("0123456789+-.eE", i) - i);
      double number = 0;
      const bool isFloat = token.find_first_of(".eE") != std::string_view::npos &&
                           std::from_chars(token.data(), token.data() + token.size(), number).ec == std::errc();
      rewritten += isFloat ? numberText(number) : std::string(token);
      i += token.size();
      continue;
    }
    if (inString && c == '\\' && i + 1 < dumped.size()) {
      rewritten += dumped.substr(i, 2);
      i += 2;
      continue;
    }
    if (c == '"') inString = !inString;
    rewritten += c;
    ++i;
  }
  return rewritten;
}

// Escapes "/" in the strings of already dumped JSON; everything outside strings, and every
// escape sequence the writer made, passes unchanged.
std::string withEscapedSlashes(std::string_view dumped) {
  std::string escaped;
  escaped.reserve(dumped.size());
  bool inString = false;
  for (std::size_t i = 0; i < dumped.size(); ++i) {
    const char c = dumped[i];
    if (inString && c == '\\' && i + 1 < dumped.size()) {
      escaped += c;
      escaped += dumped[++i];
      continue;
    }
    if (c == '"') {
      inString = !inString;
    } else if (inString && c == '/') {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::string Error::reason() const {
  switch (kind) {
    case Kind::malformed:
      return "The text is not valid JSON.";
    case Kind::tooDeep:
      return "The JSON text is nested too deeply to be read.";
    case Kind::nonFiniteNumber:
      return "A number that is not finite cannot be written as JSON.";
    case Kind::invalidText:
      return "A text that is not valid UTF-8 cannot be written as JSON.";
  }
  return "The JSON text could not be handled.";
}

Expected<nlohmann::json, Error> parse(std::string_view text) {
  if (nestingDepth(text) > maxDepth) return unexpected(Error{Error::Kind::tooDeep, {}});
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& error) {
    // A number beyond a double's range is no value the system could hold: damage like any other.
    return unexpected(Error{Error::Kind::malformed, error.what()});
  }
}

Expected<std::string, Error> dump(const nlohmann::json& value, DumpOptions options) {
  const FloatSurvey floats = surveyFloats(value);
  if (!floats.allFinite) return unexpected(Error{Error::Kind::nonFiniteNumber, {}});
  std::string text;
  try {
    text = value.dump(options.pretty ? 2 : -1);
  } catch (const nlohmann::json::type_error& error) {
    return unexpected(Error{Error::Kind::invalidText, error.what()});
  }
  if (floats.any) text = withShortestNumbers(text);
  if (options.escapeSlashes) return withEscapedSlashes(text);
  return text;
}

template <Integer T>
std::optional<T> readInteger(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (std::in_range<T>(number)) return static_cast<T>(number);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (std::in_range<T>(number)) return static_cast<T>(number);
    return std::nullopt;
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // 2^digits is the first value past T's range, and exact in a double, unlike T's maximum.
    const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double start = std::numeric_limits<T>::is_signed ? -end : 0.0;
    if (std::trunc(number) == number && number >= start && number < end) return static_cast<T>(number);
  }
  return std::nullopt;
}

template std::optional<signed char> readInteger(const nlohmann::json&);
template std::optional<short> readInteger(const nlohmann::json&);
template std::optional<int> readInteger(const nlohmann::json&);
template std::optional<long> readInteger(const nlohmann::json&);
template std::optional<long long> readInteger(const nlohmann::json&);
template std::optional<unsigned char> readInteger(const nlohmann::json&);
template std::optional<unsigned short> readInteger(const nlohmann::json&);
template std::optional<unsigned int> readInteger(const nlohmann::json&);
template std::optional<unsigned long> readInteger(const nlohmann::json&);
template std::optional<unsigned long long> readInteger(const nlohmann::json&);

std::optional<double> readNumber(const nlohmann::json& value) {
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

std::optional<std::string> readText(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::optional<bool> readBool(const nlohmann::json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

}  // namespace quorvel::Json
