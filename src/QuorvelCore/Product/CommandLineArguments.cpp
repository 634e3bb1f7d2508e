/*
 * Sorts the arguments into command, positionals, options and flags in one pass of the constructor;
 * the look-ups afterwards only read those containers. integer and floatingPoint start from the
 * text that string finds and convert it on each call, so a malformed number shows up as an empty
 * result at look-up, not while parsing.
 */
#include "QuorvelCore/Product/CommandLineArguments.h"

#include <charconv>
#include <cstdlib>

#include "QuorvelCore/PosixHelpers.h"
#include "QuorvelCore/Text/AsciiCharacters.h"

namespace quorvel {
namespace {

constexpr std::string_view optionPrefix = "--";

bool isOption(std::string_view argument) { return argument.starts_with(optionPrefix); }

// The range from '\t' to '\r' also covers newline, vertical tab and form feed, which with the
// blank are the characters strtod skips in the C locale.
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

CommandLineArguments::CommandLineArguments(const std::vector<std::string>& arguments, const Flags& booleanFlags,
                                           bool commandExpected) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!isOption(argument)) {
      // The first argument that is neither an option nor an option's value becomes the command,
      // even when options precede it.
      if (commandExpected && !command_) {
        command_ = argument;
      } else {
        positional_.push_back(argument);
      }
      continue;
    }
    const std::string body = argument.substr(optionPrefix.size());
    // Tested before the flag names, so "--name=x" is stored as an option even for a boolean flag.
    // Only the first '=' splits: "--name=a=b" holds "a=b", and "--name=" holds an empty text.
    if (const auto equals = body.find('='); equals != std::string::npos) {
      options_.insert_or_assign(body.substr(0, equals), body.substr(equals + 1));
    } else if (booleanFlags.contains(body)) {
      flags_.insert(body);
    } else if (i + 1 < arguments.size() && !isOption(arguments[i + 1])) {
      // Takes the next argument as the value and steps past it. Only "--" marks an option, so
      // "--offset -5" stores "-5", while "--out --fast" leaves "out" a flag.
      options_.insert_or_assign(body, arguments[++i]);
    } else {
      flags_.insert(body);
    }
  }
}

std::optional<std::string> CommandLineArguments::string(std::string_view name) const {
  const auto found = options_.find(name);
  if (found == options_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::int64_t> CommandLineArguments::integer(std::string_view name) const {
  const auto value = string(name);
  if (!value) return std::nullopt;
  const std::string_view text = *value;
  const bool hasSign = text.starts_with('+') || text.starts_with('-');
  const std::string_view digits = hasSign ? text.substr(1) : text;
  if (digits.empty()) return std::nullopt;
  // Checking the digits here refuses "+-5", which would read as -5 once its plus sign is dropped.
  for (const char c : digits) {
    if (!AsciiCharacters::isDigit(c)) return std::nullopt;
  }
  // from_chars reads a minus sign but no plus sign.
  const std::string_view number = text.starts_with('-') ? text : digits;
  std::int64_t result = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
  // A number beyond 64 bits, such as 9223372036854775808, sets `error` and gives nothing.
  if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  return result;
}

std::optional<double> CommandLineArguments::floatingPoint(std::string_view name) const {
  const auto value = string(name);
  // An empty value must be refused here: strtod_l would stop at its start, which is also its end,
  // and the check below would accept it as 0.
  if (!value || value->empty() || isCSpace(value->front())) return std::nullopt;
  char* end = nullptr;
  const double result = strtod_l(value->c_str(), &end, POSIXHelpers::cLocale());
  if (end != value->c_str() + value->size()) return std::nullopt;
  return result;
}

bool CommandLineArguments::has(std::string_view name) const { return flags_.contains(name) || options_.contains(name); }

}  // namespace quorvel
