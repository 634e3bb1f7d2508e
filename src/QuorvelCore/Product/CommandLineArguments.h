#pragma once
// A list of command-line arguments in the long-option style, split once: an optional leading command
// word, positional arguments, options ("--name=value" or "--name value") and flags ("--name"). The
// caller passes the list (with or without the program path) and names the flags that never take a value.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class CommandLineArguments {
 public:
  using Options = std::map<std::string, std::string, std::less<>>;
  using Flags = std::set<std::string, std::less<>>;

  // An argument "--" has the empty name; it does not end option processing. A name may be both an
  // option and a flag when it was given both ways; a later value of an option replaces the earlier.
  CommandLineArguments(const std::vector<std::string>& arguments, const Flags& booleanFlags, bool commandExpected);

  const std::optional<std::string>& command() const { return command_; }
  const std::vector<std::string>& positional() const { return positional_; }
  const Options& options() const { return options_; }
  const Flags& flags() const { return flags_; }

  // Look-ups by name without the leading "--", case-sensitive. A missing option and a value that does
  // not read as the asked type both give nothing.
  std::optional<std::string> string(std::string_view name) const;
  // An optional sign and decimal digits only, within the signed 64-bit range.
  std::optional<std::int64_t> integer(std::string_view name) const;
  // The C library's reading in the C locale (decimal, hexadecimal, infinity and not-a-number forms),
  // consuming the whole value; leading white space is refused.
  std::optional<double> floatingPoint(std::string_view name) const;
  bool has(std::string_view name) const;

 private:
  std::optional<std::string> command_;
  std::vector<std::string> positional_;
  Options options_;
  Flags flags_;
};

}  // namespace quorvel
